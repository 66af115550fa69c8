/*
 * Imports one daily file into the base without a window and turns the outcome into a printed
 * message and an exit status. runHeadlessImport opens the base for writing and passes it to
 * importDailyFile, which also serves callers that hold an open base. The team number is settled
 * first, because opening the source needs it. A team summary then goes to the team import, while a
 * member file goes through runImport. Its result is tested in a fixed order: refusal by the
 * source, refusal by date, earlier update, then the full account of an ordinary import.
 */
#include "commands/headless_import.h"

#include "commands/exit_status.h"
#include "commands/headless_team_import.h"
#include "commands/writable_base.h"
#include "common/console_lines.h"
#include "formats/day_source_factory.h"
#include "formats/refusal_text.h"
#include "import/import_run.h"
#include "import/update_recorder.h"
#include "store/database.h"
#include "store/settings_store.h"
#include "store/store_error.h"

#include <QTime>
#include <cstdio>
#include <memory>

namespace vemo {

int runHeadlessImport(const QString& dbPath, const QString& file, std::optional<quint32> team,
                      bool acceptOlder) {
    WritableBase base(dbPath);
    Database* const db = base.openForCommand();
    if (!db)
        return kDatabaseFailure;
    return importDailyFile(*db, file, team, acceptOlder);
}

namespace {

// With wentIn "Résumé des équipes du 01/04 importé" the text starts with those words, then ";
// résumé des membres refusé :" and the message, which loses its "base unchanged" remark since an
// earlier step did store something.
QString refusalText(const QString& message, const QString& wentIn) {
    if (wentIn.isEmpty())
        return message;
    return QStringLiteral("%1 ; résumé des membres refusé : %2")
        .arg(wentIn, withoutBaseUnchanged(message));
}

} // namespace

int importDailyFile(Database& base, const QString& file, std::optional<quint32> team,
                    bool acceptOlder, const QString& wentIn) {
    const QTime started = QTime::currentTime();
    Database* const db = &base;
    // Each scheduled run is a program start of its own, so the previous day rolls over by
    // position, as it would after opening the windows.
    // The team given on the command line reads the summary; else the one of the settings.
    if (!team) {
        // A store error is wrapped in an ImportFailure so that it reads like a failure of the
        // import itself.
        try {
            team = readTeamNumber(*db);
        } catch (const StoreError& error) {
            printLine(stderr, importFailureMessage(file, ImportFailure(error, 0)));
            return kDatabaseFailure;
        }
    }
    const std::unique_ptr<DaySource> source = openDaySource(file, team);
    // The team summary goes to the team history; the member rankings stay as they are.
    if (source->isTeamSummary())
        return runHeadlessTeamImport(*db, file, team);
    TerminalPercent percent("Lecture du fichier");
    ImportProgress progress;
    // Without a percentage to show, progress stays empty and the source gets no callback. The
    // callbacks hold references to percent and source, which both outlive runImport.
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
        result = runImport(
            *db, *source, RankingOrder::ByPos, progress,
            dailyDateRules([acceptOlder](const QString&, const QString&) { return acceptOlder; }));
    } catch (const ImportFailure& failure) {
        // The percentage is erased on the failure path and on the normal one, before anything else
        // is printed.
        percent.erase();
        printLine(stderr, importFailureMessage(file, failure));
        return kDatabaseFailure;
    }
    percent.erase();
    if (result.refused) {
        printLine(stderr, refusalText(withBaseUnchanged(source->refusalReason()), wentIn));
        return kFileRefused;
    }
    // Tested ahead of the other date refusals, which would otherwise return kFileRefused for a day
    // already stored.
    if (result.dateRefusal == DateRefusal::NothingNew) {
        // Not a failure: a scheduled run that finds the day already there.
        printLine(stdout, dateRefusalMessage(file, result));
        return kNothingNew;
    }
    if (result.dateRefusal != DateRefusal::None) {
        printLine(stderr, refusalText(dateRefusalMessage(file, result), wentIn));
        return kFileRefused;
    }
    if (result.earlierUpdate) {
        printLine(stdout, earlierUpdateText(file, result.listingDate, result.todayDate));
        return kImported;
    }

    printLine(stdout,
              importEndMessage(timeOfDayText(started), timeOfDayText(QTime::currentTime())));
    printLine(stdout, QStringLiteral("Lignes chargées : %1").arg(result.linesLoaded));
    printLine(stdout, QStringLiteral("Noms introuvables : %1").arg(result.namesNotFound));
    printLine(stdout, QStringLiteral("Nouveaux plieurs depuis la veille : %1\n"
                                     "Plieurs partis depuis la veille : %2")
                          .arg(result.members.arrived)
                          .arg(result.members.left));
    if (source->skippedRows() > 0)
        printLine(stdout, skippedRowsText(source->skippedRows(), source->firstSkippedLine()));
    // A history that was not written is told on standard error, but the status stays kImported.
    if (!result.history.written)
        printLine(stderr, result.history.problem);
    printTeamConsistency(*db);
    return kImported;
}

} // namespace vemo
