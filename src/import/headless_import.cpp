#include "import/headless_import.h"

#include "import/import_run.h"
#include "import/register_key_upgrade.h"
#include "import/vemo_list_source.h"
#include "store/database.h"
#include "store/database_lock.h"
#include "store/open_failure.h"
#include "store/schema_upgrade.h"
#include "store/store_error.h"
#include "store/write_access.h"

#include <QTime>
#include <cstdio>
#include <memory>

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

} // namespace

int runHeadlessImport(const QString& dbPath, const QString& file) {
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
    VemoListSource source(file);
    ImportResult result;
    try {
        result = runImport(*db, source, RankingOrder::ByPos);
    } catch (const ImportFailure& failure) {
        printLine(stderr, importFailureMessage(file, failure));
        return kDatabaseFailure;
    }
    if (result.refused) {
        printLine(stderr, source.refusalMessageNamingFile());
        return kFileRefused;
    }

    printLine(stdout,
              importEndMessage(timeOfDayText(started), timeOfDayText(QTime::currentTime())));
    printLine(stdout, QStringLiteral("Lignes chargées : %1").arg(result.linesLoaded));
    printLine(stdout, QStringLiteral("Noms introuvables : %1").arg(result.namesNotFound));
    if (!result.history.written)
        printLine(stderr, result.history.problem);
    return kImported;
}

} // namespace vemo
