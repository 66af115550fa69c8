#include "import/window_import.h"

#include "import/frm_wait_maj.h"
#include "import/import_run.h"
#include "import/import_session.h"
#include "import/vemo_file.h"
#include "main_window/busy_state.h"
#include "main_window/frm_vemo.h"
#include "main_window/message_box.h"
#include "store/store_error.h"

#include <QTime>
#include <climits>
#include <optional>

namespace vemo {

void runWindowImport(Database& db, FrmVemo& main, const QString& file, const QString& heureDebut) {
    ImportSession& session = ImportSession::of(main);
    std::optional<BusyScope> busy;
    busy.emplace();

    const DailyFileResult read = readDailyFile(file);
    if (!read.accepted()) {
        busy.reset();
        showMessage(&main, read.refusal.message(), MessageIcon::Warning);
        return;
    }

    const int notFoundBefore = main.notFoundCount();
    main.clearRankingGrids();
    main.setNotFoundCount(0);
    ImportResult result;
    {
        FrmWaitMaj wait(&main);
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
            showMessage(&main, text, MessageIcon::Error);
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
        showMessage(&main, error.describe(), MessageIcon::Error);
        return;
    }
    const QString heureFin = timeOfDayText(QTime::currentTime());
    busy.reset();
    showMessage(&main, importEndMessage(heureDebut, heureFin), MessageIcon::Information);
}

} // namespace vemo
