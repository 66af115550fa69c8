#include "import/gui/window_import.h"

#include "formats/day_source_factory.h"
#include "import/gui/frm_wait_maj.h"
#include "import/gui/import_session.h"
#include "import/gui/window_team_import.h"
#include "import/import_run.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "teams/team_figures.h"
#include "widgets/busy_state.h"
#include "widgets/main_window_link.h"
#include "widgets/message_box.h"

#include <QTime>
#include <climits>
#include <memory>
#include <optional>

namespace vemo {

namespace {

// After a refusal found once the grids were cleared: the unchanged database shown again as the
// grids showed it, whole in storage order after an import, from the first page otherwise.
void showRankingsAgain(MainWindowLink& main, const ImportSession& session) {
    if (session.rollOverOrder() == RankingOrder::Storage)
        main.reloadAfterImport();
    else
        main.reloadFirstPages();
}

} // namespace

void runWindowImport(Database& db, MainWindowLink& main, const QString& file,
                     const QString& startTime) {
    ImportSession& session = ImportSession::of(main);
    std::optional<BusyScope> busy;
    busy.emplace();

    // An official summary is read as the ranking of the team of the settings.
    std::optional<quint32> team;
    try {
        team = readTeamNumber(db);
    } catch (const StoreError& error) {
        // Read before the run, but failed as the run would have: nothing was stored.
        busy.reset();
        showMessage(main.mainWidget(), importFailureMessage(file, ImportFailure(error, 0)),
                    MessageIcon::Error);
        return;
    }
    const std::unique_ptr<DaySource> source = openDaySource(file, team);
    // The team summary goes to the team history; the rankings and grids stay as they are.
    if (isTeamSummarySource(*source)) {
        busy.reset();
        runWindowTeamImport(db, main, file, startTime);
        return;
    }
    const int notFoundBefore = main.notFoundCount();
    // A file refused at its head shows no wait window and leaves the grids alone: both wait
    // until the file's head has been accepted (a summary, read whole first, reports its
    // reading from then on) or the file has got as far as its first row and the previous day
    // has been copied.
    bool gridsCleared = false;
    ImportResult result;
    {
        FrmWaitMaj wait(main.mainWidget());
        const auto begin = [&] {
            if (gridsCleared)
                return;
            main.clearRankingGrids();
            main.setNotFoundCount(0);
            gridsCleared = true;
            wait.start();
        };
        source->setReadProgress([&](qint64 read, qint64 total) {
            begin();
            wait.reading(read, total);
        });
        try {
            result = runImport(db, *source, session.rollOverOrder(),
                               [&](ImportStage stage, qint64 done) {
                                   begin();
                                   if (stage == ImportStage::Load)
                                       wait.reading(source->bytesRead(), source->totalBytes());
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
            showMessage(main.mainWidget(), text, MessageIcon::Error);
            return;
        }
        if (result.refused) {
            wait.close();
            QString text = source->refusalMessage();
            if (gridsCleared) {
                main.setNotFoundCount(notFoundBefore);
                try {
                    showRankingsAgain(main, session);
                } catch (const StoreError& error) {
                    text += QLatin1Char('\n') + error.describe();
                }
            }
            busy.reset();
            showMessage(main.mainWidget(), text, MessageIcon::Warning);
            return;
        }
        wait.reading(source->bytesRead(), source->totalBytes(), true);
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
    QString text = importEndMessage(startTime, endTime);
    if (source->skippedRows() > 0)
        text +=
            QLatin1Char('\n') + skippedRowsText(source->skippedRows(), source->firstSkippedLine());
    if (!result.history.written)
        text += QStringLiteral("\n") + result.history.problem;
    try {
        if (const QString warning = teamConsistencyWarning(db); !warning.isEmpty())
            text += QLatin1Char('\n') + warning;
    } catch (const StoreError&) {
        // The import is stored; only the members-against-team check could not be read.
    }
    showMessage(main.mainWidget(), text, MessageIcon::Information);
}

} // namespace vemo
