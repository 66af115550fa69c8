#include "commands/headless_team_import.h"

#include "commands/exit_status.h"
#include "common/console_lines.h"
#include "import/import_run.h"
#include "import/team_import.h"
#include "store/database.h"
#include "store/store_error.h"
#include "teams/team_figures.h"

#include <cstdio>

namespace vemo {

void printTeamConsistency(Database& db) {
    try {
        if (const QString warning = teamConsistencyWarning(db); !warning.isEmpty())
            printLine(stderr, warning);
    } catch (const StoreError&) {
        // The import is stored; only the check could not be read.
    }
}

int runHeadlessTeamImport(Database& db, const QString& file, std::optional<quint32> team) {
    TerminalPercent percent("Lecture du fichier");
    TeamImportProgress progress;
    if (percent.shown())
        progress = [&percent](qint64 read, qint64 total) { percent.update(read, total); };
    TeamImportResult result;
    try {
        result = runTeamImport(db, file, team, progress);
    } catch (const ImportFailure& failure) {
        percent.erase();
        printLine(stderr, importFailureMessage(file, failure));
        return kDatabaseFailure;
    }
    percent.erase();
    if (result.refused) {
        printLine(stderr, result.refusal);
        return kFileRefused;
    }
    printLine(stdout,
              importEndMessage(timeOfDayText(result.started), timeOfDayText(result.finished)));
    for (const QString& line : teamImportSummaryLines(result))
        printLine(stdout, line);
    printTeamConsistency(db);
    return kImported;
}

} // namespace vemo
