#include "import/window_import.h"

#include "import/frm_wait_maj.h"
#include "import/import_run.h"
#include "import/import_session.h"
#include "import/vemo_list_source.h"
#include "main_window/busy_state.h"
#include "main_window/frm_vemo.h"
#include "main_window/message_box.h"
#include "store/store_error.h"

#include <QTime>
#include <climits>
#include <optional>

namespace vemo {

namespace {

// After a refusal found once the grids were cleared: the unchanged database shown again as the
// grids showed it, whole in storage order after an import, from the first page otherwise.
void showRankingsAgain(FrmVemo& main, const ImportSession& session) {
    if (session.rollOverOrder() == RankingOrder::Storage)
        main.reloadAfterImport();
    else
        main.reloadFirstPages();
}

} // namespace

void runWindowImport(Database& db, FrmVemo& main, const QString& file, const QString& heureDebut) {
    ImportSession& session = ImportSession::of(main);
    std::optional<BusyScope> busy;
    busy.emplace();

    VemoListSource source(file);
    const int notFoundBefore = main.notFoundCount();
    // A file refused at its head shows no wait window and leaves the grids alone: both wait
    // until the file has got as far as its first row and the previous day has been copied.
    bool gridsCleared = false;
    ImportResult result;
    {
        FrmWaitMaj wait(&main);
        try {
            result =
                runImport(db, source, session.rollOverOrder(), [&](ImportStage stage, qint64 done) {
                    if (!gridsCleared) {
                        main.clearRankingGrids();
                        main.setNotFoundCount(0);
                        gridsCleared = true;
                        wait.start();
                    }
                    wait.progress(stage, done);
                });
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
        if (result.refused) {
            wait.close();
            QString text = source.refusalMessage();
            if (gridsCleared) {
                main.setNotFoundCount(notFoundBefore);
                try {
                    showRankingsAgain(main, session);
                } catch (const StoreError& error) {
                    text += QLatin1Char('\n') + error.describe();
                }
            }
            busy.reset();
            showMessage(&main, text, MessageIcon::Warning);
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
