#include "import/headless_import.h"

#include "common/progress_throttle.h"
#include "import/day_source_factory.h"
#include "import/import_run.h"
#include "import/register_key_upgrade.h"
#include "store/database.h"
#include "store/database_lock.h"
#include "store/open_failure.h"
#include "store/schema_upgrade.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "store/write_access.h"

#include <QTime>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace vemo {

namespace {

constexpr int kImported = 0;
constexpr int kFileRefused = 1;
constexpr int kDatabaseFailure = 2;

// A console shows CR LF as a plain line end.
void printLine(std::FILE* stream, QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text += QLatin1Char('\n');
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The share of the file read, as a percentage rewritten in place on standard error; only on
// a terminal, so that a scheduled task's log never fills with it.
class ReadPercent {
public:
    ReadPercent() : m_terminal(isatty(fileno(stderr)) == 1) {}
    ~ReadPercent() { erase(); }

    bool shown() const { return m_terminal; }

    void update(qint64 read, qint64 total) {
        if (!m_terminal || total <= 0 || (read < total && !m_throttle.due()))
            return;
        const int percent = int(qMin<qint64>(read, total) * 100 / total);
        if (percent == m_percent)
            return;
        m_percent = percent;
        std::fprintf(stderr, "\rLecture du fichier : %3d %%", percent);
        std::fflush(stderr);
    }

    // The line is wiped before anything else is written.
    void erase() {
        if (m_percent < 0)
            return;
        std::fprintf(stderr, "\r%*s\r", 40, "");
        std::fflush(stderr);
        m_percent = -1;
    }

private:
    bool m_terminal;
    int m_percent = -1;
    ProgressThrottle m_throttle{100};
};

} // namespace

int runHeadlessImport(const QString& dbPath, const QString& file, std::optional<quint32> team) {
    const QTime started = QTime::currentTime();

    DatabaseLock lock(dbPath);
    // Where the lock file cannot be written, neither can the engine's journal: the import
    // goes on and the engine refuses its first write, which reports what is protected.
    if (!lock.acquire() && (lock.heldByAnother() || writeAccessProblem(dbPath).isEmpty())) {
        printLine(stderr, lock.failureMessage());
        return kDatabaseFailure;
    }
    std::unique_ptr<Database> db;
    try {
        db = Database::open(dbPath);
        if (writeAccessProblem(dbPath).isEmpty()) {
            upgradeSchema(*db);
            upgradeRegisterKeys(*db);
        }
    } catch (const StoreError& error) {
        printLine(stderr, describeOpenFailure(dbPath, error));
        return kDatabaseFailure;
    }

    // Each scheduled run is a program start of its own, so the previous day rolls over by
    // position, as it would after opening the windows.
    // The team given on the command line reads the summary; else the one of the settings.
    if (!team) {
        try {
            team = readTeamNumber(*db);
        } catch (const StoreError& error) {
            printLine(stderr, importFailureMessage(file, ImportFailure(error, 0)));
            return kDatabaseFailure;
        }
    }
    const std::unique_ptr<DaySource> source = openDaySource(file, team);
    ReadPercent percent;
    ImportProgress progress;
    if (percent.shown()) {
        source->setReadProgress(
            [&percent](qint64 read, qint64 total) { percent.update(read, total); });
        progress = [&percent, &source](ImportStage stage, qint64) {
            if (stage == ImportStage::Load)
                percent.update(source->bytesRead(), source->totalBytes());
        };
    }
    ImportResult result;
    try {
        result = runImport(*db, *source, RankingOrder::ByPos, progress);
    } catch (const ImportFailure& failure) {
        percent.erase();
        printLine(stderr, importFailureMessage(file, failure));
        return kDatabaseFailure;
    }
    percent.erase();
    if (result.refused) {
        printLine(stderr, source->refusalMessageNamingFile());
        return kFileRefused;
    }

    printLine(stdout,
              importEndMessage(timeOfDayText(started), timeOfDayText(QTime::currentTime())));
    printLine(stdout, QStringLiteral("Lignes chargées : %1").arg(result.linesLoaded));
    printLine(stdout, QStringLiteral("Noms introuvables : %1").arg(result.namesNotFound));
    if (source->skippedRows() > 0)
        printLine(stdout, skippedRowsText(source->skippedRows(), source->firstSkippedLine()));
    if (!result.history.written)
        printLine(stderr, result.history.problem);
    return kImported;
}

} // namespace vemo
