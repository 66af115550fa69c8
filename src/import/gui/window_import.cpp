#include "import/gui/window_import.h"

#include "import/gui/frm_wait_maj.h"
#include "import/gui/import_session.h"
#include "import/import_run.h"
#include "import/vemo_file.h"
#include "store/store_error.h"
#include "widgets/busy_state.h"
#include "widgets/main_window_link.h"
#include "widgets/message_box.h"

#include <QTime>
#include <climits>
#include <optional>

namespace vemo {

void runWindowImport(Database& db, MainWindowLink& main, const QString& file,
                     const QString& startTime) {
    ImportSession& session = ImportSession::of(main);
    std::optional<BusyScope> busy;
    busy.emplace();

    const DailyFileResult read = readDailyFile(file);
    if (!read.accepted()) {
        busy.reset();
        showMessage(main.mainWidget(), read.refusal.message(), MessageIcon::Warning);
        return;
    }

    const int notFoundBefore = main.notFoundCount();
    main.clearRankingGrids();
    main.setNotFoundCount(0);
    ImportResult result;
    {
        FrmWaitMaj wait(main.mainWidget());
        wait.start();
        try {
            result =
                runImport(db, *read.list, session.rollOverOrder(),
                          [&wait](ImportStage stage, qint64 done) { wait.progress(stage, done); });
        } catch (const ImportFailure& failure) {
            wait.close();
            // Nothing was stored: show the rankings again as a fresh start shows them.
            session.setRollOverOrder(RankingOrder::ByPos);
            main.setNotFoundCount(notFoundBefore);
            QString text = importFailureMessage(file, failure);
            try {
                main.reloadFirstPages();
            } catch (const StoreError& error) {
                text += QLatin1Char('\n') + error.describe();
            }
            busy.reset();
            showMessage(main.mainWidget(), text, MessageIcon::Error);
            return;
        }
        wait.progress(ImportStage::Load, result.linesLoaded, true);
    }

    main.setNotFoundCount(int(qMin<qint64>(result.namesNotFound, INT_MAX)));
    session.setRollOverOrder(RankingOrder::Storage);
    try {
        main.reloadAfterImport();
    } catch (const StoreError& error) {
        // The import itself is stored; only the grids could not be read back.
        busy.reset();
        showMessage(main.mainWidget(), error.describe(), MessageIcon::Error);
        return;
    }
    const QString endTime = timeOfDayText(QTime::currentTime());
    busy.reset();
    showMessage(main.mainWidget(), importEndMessage(startTime, endTime), MessageIcon::Information);
}

} // namespace vemo
