#include "commands/headless_fetch.h"

#include "alerts/day_alerts.h"
#include "commands/exit_status.h"
#include "commands/headless_import.h"
#include "commands/writable_base.h"
#include "common/console_lines.h"
#include "fetch/fetch_decision.h"
#include "fetch/fetch_run.h"
#include "fetch/summary_check.h"
#include "store/day_dates.h"
#include "store/fetch_store.h"
#include "store/store_error.h"
#include "store/team_store.h"

namespace vemo {

namespace {

// In the order they are fetched and imported: the team file, then the user file.
enum FileIndex { kTeamFile = 0, kUserFile = 1 };

struct FetchPlan {
    std::vector<DownloadRequest> requests;
    FetchSettings settings;
};

// The addresses, their marks and the settings, read under the base's lock, which is let go
// before the download: another import may run while the files come.
int readPlan(const QString& dbPath, const FetchCommand& command, FetchPlan& plan) {
    WritableBase base(dbPath);
    Database* const db = base.openForCommand();
    if (!db)
        return kDatabaseFailure;
    try {
        plan.settings = readFetchSettings(*db);
        plan.requests.resize(2);
        plan.requests[kTeamFile] = {command.teamUrl.isEmpty() ? plan.settings.teamUrl
                                                              : command.teamUrl,
                                    {},
                                    SummaryKind::Teams};
        plan.requests[kUserFile] = {command.userUrl.isEmpty() ? plan.settings.userUrl
                                                              : command.userUrl,
                                    {},
                                    SummaryKind::Users};
        for (DownloadRequest& request : plan.requests)
            request.mark = readDownloadMark(*db, shownAddress(request.url));
    } catch (const StoreError& error) {
        printLine(stderr, error.describe());
        return kDatabaseFailure;
    }
    return kImported;
}

std::vector<DownloadResult> download(const FetchPlan& plan, int stallSeconds) {
    FetchOptions options;
    options.stallSeconds = stallSeconds;
    options.cacheDays = plan.settings.cacheDays;
    TerminalPercent percent("Téléchargement");
    return fetchAndWait(
        plan.requests, options,
        [&percent](int, qint64 received, qint64 total) {
            if (total > 0)
                percent.update(received, total);
        },
        [&percent](const QString& message, int pause) {
            percent.erase();
            printLine(
                stderr,
                QStringLiteral("%1 Nouvel essai dans %2 s.").arg(message, QString::number(pause)));
        });
}

// A read failure here is printed but not returned: the imports are already done, so the exit
// status stays that of a successful run.
void printAlerts(Database& db, int idleDays) {
    try {
        const DayAlerts alerts = readDayAlerts(db, idleDays);
        printLine(stdout, dayAlertsText(alerts).trimmed());
    } catch (const StoreError& error) {
        printLine(stderr, error.describe());
    }
}

// What the files of one run have done so far.
struct RunState {
    bool imported = false;
    QString wentIn; // the team day stored, said if the user file is then refused
};

// Decides one file, imports it when it is new, keeps its mark when the decision says so.
// Returns kImported to go on, else the run's status.
int takeFile(Database& db, const DownloadRequest& request, const DownloadResult& result,
             const FetchCommand& command, RunState& state) {
    FetchedFile file;
    file.outcome = result.outcome;
    file.kind = request.kind;
    file.listingDate = result.dateText;
    try {
        file.todayDate = readDayDate(db, Day::Today);
        file.teamDayHeld = request.kind == SummaryKind::Teams &&
                           result.outcome == DownloadOutcome::Fetched &&
                           teamDayDated(db, result.dateText);
    } catch (const StoreError& error) {
        printLine(stderr, error.describe());
        return kDatabaseFailure;
    }
    const FetchDecision decision = decideFetchedFile(file);
    bool committed = false;
    if (decision.verdict == FetchVerdict::NothingNew) {
        printLine(stdout, nothingNewText(request.url, decision.why));
    } else {
        // The team file goes through the same entry as the user file.
        const int status = importDailyFile(db, result.file, command.team, false, state.wentIn);
        if (status != kImported && status != kNothingNew)
            return status;
        committed = status == kImported;
        state.imported = state.imported || committed;
        if (committed && request.kind == SummaryKind::Teams)
            state.wentIn =
                QStringLiteral("Résumé des équipes du %1 importé").arg(result.dateText.left(5));
    }
    if (!keepsMark(decision, committed))
        return kImported;
    try {
        writeDownloadMark(db, shownAddress(request.url), result.mark);
    } catch (const StoreError& error) {
        printLine(stderr, error.describe());
        return kDatabaseFailure;
    }
    return kImported;
}

} // namespace

int runHeadlessFetch(const QString& dbPath, const FetchCommand& command) {
    FetchPlan plan;
    if (const int status = readPlan(dbPath, command, plan); status != kImported)
        return status;
    const std::vector<DownloadResult> results = download(plan, command.stallSeconds);
    for (const DownloadResult& result : results) {
        if (result.outcome == DownloadOutcome::Failed ||
            result.outcome == DownloadOutcome::Cancelled) {
            printLine(stderr, result.message +
                                  QStringLiteral("\nLa base de données n'a pas été modifiée."));
            return kFileRefused;
        }
    }

    // The lock again, now that the files are whole and checked.
    WritableBase base(dbPath);
    Database* const db = base.openForCommand();
    if (!db)
        return kDatabaseFailure;
    RunState state;
    for (size_t i = 0; i < results.size(); ++i) {
        if (const int status = takeFile(*db, plan.requests[i], results[i], command, state);
            status != kImported)
            return status;
    }
    if (!state.imported)
        return kFetchNothingNew;
    printAlerts(*db, plan.settings.idleDays);
    return kImported;
}

} // namespace vemo
