/*
 * Downloads the team summary and the user summary, then imports those that bring something new.
 * Requests and results share one index, the team file first, and the import loop rests on that
 * pairing. Both downloads must have ended without failure before the first import starts. Each
 * downloaded file is then imported or passed over, and its download mark is stored last. The
 * alerts are printed only if at least one file was imported.
 */
#include "commands/headless_fetch.h"

#include "alerts/day_alerts.h"
#include "commands/exit_status.h"
#include "commands/headless_import.h"
#include "commands/writable_base.h"
#include "common/calendar_day.h"
#include "common/console_lines.h"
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

QString nothingNewText(const QString& url, const QString& why) {
    return QStringLiteral("Rien de nouveau à %1 : %2.").arg(url, why);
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

} // namespace

int runHeadlessFetch(const QString& dbPath, const FetchCommand& command) {
    WritableBase base(dbPath);
    Database* const db = base.openForCommand();
    if (!db)
        return kDatabaseFailure;

    std::vector<DownloadRequest> requests(2);
    FetchSettings settings;
    try {
        settings = readFetchSettings(*db);
        requests[kTeamFile] = {
            command.teamUrl.isEmpty() ? settings.teamUrl : command.teamUrl, {}, SummaryKind::Teams};
        requests[kUserFile] = {
            command.userUrl.isEmpty() ? settings.userUrl : command.userUrl, {}, SummaryKind::Users};
        // The mark is looked up by the address really used, so an address given on the command
        // line does not borrow the mark of the one in the settings.
        for (DownloadRequest& request : requests)
            request.mark = readDownloadMark(*db, request.url);
    } catch (const StoreError& error) {
        printLine(stderr, error.describe());
        return kDatabaseFailure;
    }

    FetchOptions options;
    options.stallSeconds = command.stallSeconds;
    options.cacheDays = settings.cacheDays;
    std::vector<DownloadResult> results;
    {
        // The block ends the life of the percentage before the messages below are printed.
        TerminalPercent percent("Téléchargement");
        results = fetchAndWait(
            requests, options,
            [&percent](int, qint64 received, qint64 total) {
                // Without a known total there is nothing to divide by, so no percentage is shown.
                if (total > 0)
                    percent.update(received, total);
            },
            [&percent](const QString& message, int pause) {
                percent.erase();
                printLine(stderr,
                          QStringLiteral("%1 Nouvel essai dans %2 s.").arg(message).arg(pause));
            });
    }
    // All the results are checked before any import: if the team file arrived but the user file
    // failed, neither is imported.
    for (const DownloadResult& result : results) {
        if (result.outcome == DownloadOutcome::Failed ||
            result.outcome == DownloadOutcome::Cancelled) {
            printLine(stderr, result.message +
                                  QStringLiteral("\nLa base de données n'a pas été modifiée."));
            return kFileRefused;
        }
    }

    bool imported = false;
    QString today;
    try {
        today = readDayDate(*db, Day::Today);
    } catch (const StoreError& error) {
        printLine(stderr, error.describe());
        return kDatabaseFailure;
    }
    for (size_t i = 0; i < results.size(); ++i) {
        const DownloadResult& result = results[i];
        const QString& url = requests[i].url;
        // An unchanged file has no new content to import, and the mark already stored stays as it
        // is.
        if (result.outcome == DownloadOutcome::NotModified) {
            printLine(stdout, nothingNewText(
                                  url, QStringLiteral(
                                           "fichier inchangé depuis le dernier téléchargement")));
            continue;
        }
        bool held = false;
        try {
            // Only the team file is looked up by date in the base; the user file is compared with
            // today's listing below.
            held = i == kTeamFile && teamDayDated(*db, result.dateText);
        } catch (const StoreError& error) {
            printLine(stderr, error.describe());
            return kDatabaseFailure;
        }
        // A server that hands back an older listing (a stale mirror) has nothing new either:
        // importing it would need --ancien, which a scheduled run never gives.
        const std::optional<QDateTime> listing = listingInstantOf(result.dateText);
        const std::optional<QDateTime> todays = listingInstantOf(today);
        // The texts are compared first, so the same date is recognised even if it cannot be read
        // as an instant. The empty check keeps two missing dates from counting as the same day.
        if (i == kUserFile && !result.dateText.isEmpty() && result.dateText == today) {
            printLine(
                stdout,
                nothingNewText(
                    url, QStringLiteral("le classement du %1 est déjà celui du jour").arg(today)));
        } else if (i == kUserFile && listing && todays && *listing < *todays) {
            printLine(stdout,
                      nothingNewText(url, QStringLiteral("le classement reçu, du %1, est plus "
                                                         "ancien que celui du jour (%2)")
                                              .arg(result.dateText, today)));
        } else if (held) {
            printLine(stdout,
                      nothingNewText(url, QStringLiteral("le résumé des équipes du %1 est déjà "
                                                         "importé")
                                              .arg(result.dateText)));
        } else {
            // The team file goes through the same entry as the user file.
            const int status = importDailyFile(*db, result.file, command.team);
            // Leaving here skips the mark, so the next run does not take this file for one already
            // handled. A team file imported in the earlier turn stays imported.
            if (status != kImported)
                return status;
            imported = true;
        }
        try {
            // Reached after an import and also when the listing was already held, so that a file
            // with nothing new is not fetched in full each time. Storing the mark before the
            // import would hide a file whose import failed.
            writeDownloadMark(*db, url, result.mark);
        } catch (const StoreError& error) {
            printLine(stderr, error.describe());
            return kDatabaseFailure;
        }
    }
    // One imported file is enough to go on: with the team file unchanged and the user file
    // imported, the status is 0 and the alerts are printed.
    if (!imported)
        return kFetchNothingNew;
    printAlerts(*db, settings.idleDays);
    return kImported;
}

} // namespace vemo
