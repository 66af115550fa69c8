#include "import/gui/window_import.h"

#include "formats/day_source_factory.h"
#include "import/gui/frm_wait_maj.h"
#include "import/gui/import_session.h"
#include "import/gui/window_team_import.h"
#include "import/import_run.h"
#include "import/update_recorder.h"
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

// The message a run ends with, shown once the data is no longer busy.
struct Outcome {
    QString text;
    MessageIcon icon = MessageIcon::Information;
    bool teamSummary = false; // the file is the team summary, imported apart
    bool stored = false;      // the day went in
};

// One import as the window runs it: the grids and the counter are put back as they were when
// nothing is stored.
class WindowRun {
public:
    WindowRun(Database& db, MainWindowLink& main, QString file)
        : m_db(db), m_main(main), m_session(main.importSession()), m_file(std::move(file)),
          m_notFoundBefore(main.notFoundCount()) {}

    Outcome run(const QString& startTime);

private:
    Outcome importBehindWaitWindow(DaySource& source, ImportResult& result);
    // After a refusal found once the grids were cleared: the unchanged database shown again
    // as the grids showed it, whole in storage order after an import, from the first page
    // otherwise. Returns the engine's text when even that failed.
    QString showRankingsAgain();
    Outcome afterEngineFailure(const ImportFailure& failure);
    Outcome afterRefusal(const QString& why, MessageIcon icon);
    Outcome afterImport(const DaySource& source, const ImportResult& result,
                        const QString& startTime);
    bool acceptOlder(const QString& listingDate, const QString& todayDate);

    Database& m_db;
    MainWindowLink& m_main;
    ImportSession& m_session;
    QString m_file;
    int m_notFoundBefore;
    bool m_gridsCleared = false;
};

Outcome WindowRun::run(const QString& startTime) {
    // An official summary is read as the ranking of the team of the settings.
    std::optional<quint32> team;
    try {
        team = readTeamNumber(m_db);
    } catch (const StoreError& error) {
        // Read before the run, but failed as the run would have: nothing was stored.
        return {importFailureMessage(m_file, ImportFailure(error, 0)), MessageIcon::Error};
    }
    const std::unique_ptr<DaySource> source = openDaySource(m_file, team);
    if (source->isTeamSummary())
        return {QString(), MessageIcon::Information, true};
    ImportResult result;
    try {
        Outcome early = importBehindWaitWindow(*source, result);
        if (!early.text.isEmpty())
            return early;
    } catch (const ImportFailure& failure) {
        return afterEngineFailure(failure);
    }
    return afterImport(*source, result, startTime);
}

// A file refused at its head shows no wait window and leaves the grids alone: both wait until
// the file's head has been accepted (a summary, read whole first, reports its reading from
// then on) or the file has got as far as its first row and the previous day has been copied.
// An empty outcome when the day is stored.
Outcome WindowRun::importBehindWaitWindow(DaySource& source, ImportResult& result) {
    FrmWaitMaj wait(m_main.mainWidget());
    const auto begin = [&] {
        if (m_gridsCleared)
            return;
        m_main.clearRankingGrids();
        m_main.setNotFoundCount(0);
        m_gridsCleared = true;
        wait.start();
    };
    source.setReadProgress([&](qint64 read, qint64 total) {
        begin();
        wait.reading(read, total);
    });
    result = runImport(
        m_db, source, m_session.rollOverOrder(),
        [&](ImportStage stage, qint64 done) {
            begin();
            if (stage == ImportStage::Load)
                wait.reading(source.bytesRead(), source.totalBytes());
            wait.progress(stage, done);
        },
        dailyDateRules([this](const QString& listingDate, const QString& todayDate) {
            return acceptOlder(listingDate, todayDate);
        }));
    if (result.refused) {
        wait.close();
        return afterRefusal(source.refusalMessage(), MessageIcon::Warning);
    }
    switch (result.dateRefusal) {
    case DateRefusal::None:
        break;
    case DateRefusal::NothingNew:
        wait.close();
        return afterRefusal(dateRefusalMessage(m_file, result), MessageIcon::Information);
    case DateRefusal::Older:
        wait.close();
        return afterRefusal(QStringLiteral("La mise à jour est annulée : la base de données "
                                           "n'a pas été modifiée."),
                            MessageIcon::Information);
    case DateRefusal::Future:
        wait.close();
        return afterRefusal(dateRefusalMessage(m_file, result), MessageIcon::Warning);
    }
    if (result.earlierUpdate) {
        // Only the history's updates changed: the grids show the rankings as they were.
        wait.close();
        return afterRefusal(earlierUpdateText(m_file, result.listingDate, result.todayDate),
                            MessageIcon::Information);
    }
    wait.reading(source.bytesRead(), source.totalBytes(), true);
    wait.progress(ImportStage::Load, result.linesLoaded, true);
    return {};
}

bool WindowRun::acceptOlder(const QString& listingDate, const QString& todayDate) {
    return askYesNo(m_main.mainWidget(), olderListingQuestion(m_file, listingDate, todayDate),
                    YesNoDefault::No);
}

QString WindowRun::showRankingsAgain() {
    try {
        if (m_session.rollOverOrder() == RankingOrder::Storage)
            m_main.reloadAfterImport();
        else
            m_main.reloadFirstPages();
    } catch (const StoreError& error) {
        return error.describe();
    }
    return QString();
}

Outcome WindowRun::afterRefusal(const QString& why, MessageIcon icon) {
    QString text = why;
    if (m_gridsCleared) {
        m_main.setNotFoundCount(m_notFoundBefore);
        if (const QString problem = showRankingsAgain(); !problem.isEmpty())
            text += QLatin1Char('\n') + problem;
    }
    return {text, icon};
}

Outcome WindowRun::afterEngineFailure(const ImportFailure& failure) {
    // Nothing was stored: show the rankings again as a fresh start shows them.
    m_session.setRollOverOrder(RankingOrder::ByPos);
    m_main.setNotFoundCount(m_notFoundBefore);
    QString text = importFailureMessage(m_file, failure);
    try {
        m_main.reloadFirstPages();
    } catch (const StoreError& error) {
        text += QLatin1Char('\n') + error.describe();
    }
    return {text, MessageIcon::Error};
}

Outcome WindowRun::afterImport(const DaySource& source, const ImportResult& result,
                               const QString& startTime) {
    m_main.setNotFoundCount(int(qMin<qint64>(result.namesNotFound, INT_MAX)));
    m_session.setRollOverOrder(RankingOrder::Storage);
    try {
        m_main.reloadAfterImport();
    } catch (const StoreError& error) {
        // The import itself is stored; only the grids could not be read back.
        return {error.describe(), MessageIcon::Error, false, true};
    }
    QString text = importEndMessage(startTime, timeOfDayText(QTime::currentTime()));
    text += QLatin1Char('\n') + memberCountsText(result);
    if (source.skippedRows() > 0)
        text +=
            QLatin1Char('\n') + skippedRowsText(source.skippedRows(), source.firstSkippedLine());
    if (!result.history.written)
        text += QLatin1Char('\n') + result.history.problem;
    try {
        if (const QString warning = teamConsistencyWarning(m_db); !warning.isEmpty())
            text += QLatin1Char('\n') + warning;
    } catch (const StoreError&) {
        // The import is stored; only the members-against-team check could not be read.
    }
    return {text, MessageIcon::Information, false, true};
}

} // namespace

namespace {

WindowImportEnd importFrom(Database& db, MainWindowLink& main, const QString& file,
                           const QString& startTime) {
    Outcome outcome;
    {
        // The data is busy for the whole run, and no longer once its message shows.
        const BusyScope busy;
        outcome = WindowRun(db, main, file).run(startTime);
    }
    // The team summary goes to the team history; the rankings and grids stay as they are.
    if (outcome.teamSummary)
        return teamImportInWindow(db, main, file, startTime);
    return {outcome.text, outcome.icon, outcome.stored};
}

} // namespace

void runWindowImport(Database& db, MainWindowLink& main, const QString& file,
                     const QString& startTime) {
    const WindowImportEnd end = importFrom(db, main, file, startTime);
    showMessage(main.mainWidget(), end.text, end.icon);
}

WindowImportEnd importInWindow(Database& db, MainWindowLink& main, const QString& file) {
    return importFrom(db, main, file, timeOfDayText(QTime::currentTime()));
}

} // namespace vemo
