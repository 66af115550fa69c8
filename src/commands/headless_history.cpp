#include "commands/headless_history.h"

#include "commands/command_file.h"
#include "commands/headless_progression.h"
#include "commands/writable_base.h"
#include "common/console_lines.h"
#include "common/french_digits.h"
#include "common/inert_text.h"
#include "history/member_csv.h"
#include "history/member_table.h"
#include "import/directory_import.h"
#include "store/database.h"
#include "store/database_files.h"
#include "store/history_store.h"
#include "store/open_failure.h"
#include "store/settings_store.h"
#include "store/store_error.h"

#include <QDir>
#include <QSet>
#include <cstdio>

namespace vemo {

namespace {

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// The days the history holds after the run. A day older than the setting "Jours gardés" keeps
// goes as soon as it is written: its line says so, rather than let it pass for a day of the
// history.
QSet<QDate> daysHeld(Database& db, const HistoryImport& run) {
    QSet<QDate> kept;
    try {
        for (const HistoryDay& day : readHistoryDays(db))
            kept.insert(day.day);
    } catch (const StoreError&) {
        kept.clear();
        for (const DayFileImported& day : run.imported)
            kept.insert(day.day);
    }
    return kept;
}

// What the run imported, day by day, and what it left the rankings as.
void printImported(const HistoryImport& run, const QSet<QDate>& kept) {
    for (const DayFileImported& day : run.imported)
        printLine(
            stdout,
            QStringLiteral("%1 : %2, %3 %4, %5 %6%7%8")
                .arg(dayText(day.day), inertLine(day.file), QString::number(day.lines),
                     frenchPlural(day.lines, u"ligne", u"lignes"),
                     QString::number(day.namesNotFound),
                     frenchPlural(day.namesNotFound, u"nom introuvable", u"noms introuvables"),
                     day.replaced ? QStringLiteral(" (journée remplacée)") : QString(),
                     kept.contains(day.day)
                         ? QString()
                         : QStringLiteral(" ; retirée aussitôt de l'historique : plus "
                                          "ancienne que les jours que garde le paramètre "
                                          "« Jours gardés »")));
    for (const TeamFileImported& day : run.teamDays)
        printLine(stdout,
                  QStringLiteral("%1 : %2, rang de l'équipe %3, %4 %5%6")
                      .arg(dayText(day.day), inertLine(day.file), QString::number(day.rank),
                           QString::number(day.rowsKept),
                           frenchPlural(day.rowsKept, u"équipe gardée", u"équipes gardées"),
                           day.replaced ? QStringLiteral(" (journée remplacée)") : QString()));
    for (const DayFileLeftOut& file : run.superseded)
        printLine(stdout, file.reason);
    if (run.historyOnly && !run.imported.empty() && !run.yesterdayFromHistory)
        printLine(stdout, QStringLiteral("La base tient déjà une journée plus récente que tous "
                                         "les fichiers : le classement du jour et celui de la "
                                         "veille restent tels quels, les fichiers complètent "
                                         "l'historique."));
    if (run.historyOnly && run.yesterdayFromHistory)
        printLine(stdout, QStringLiteral("La base tient déjà une journée plus récente que tous "
                                         "les fichiers : le classement du jour reste tel quel, "
                                         "les fichiers complètent l'historique, et le "
                                         "classement de la veille est celui du %1, la journée "
                                         "de l'historique la plus récente avant celle du jour.")
                              .arg(dayText(*run.yesterdayFromHistory)));
    if (!run.imported.empty())
        printLine(stdout,
                  QStringLiteral("Historique : %1 journée(s) importée(s), du %2 au %3 ; "
                                 "%4 fichier(s) refusé(s).")
                      .arg(qulonglong(run.imported.size()))
                      .arg(dayText(run.imported.front().day), dayText(run.imported.back().day))
                      .arg(qulonglong(run.refused.size())));
}

// The files left out and the failure, if any, on standard error; the exit status.
int printOutcome(const HistoryImport& run) {
    if (!run.refused.empty()) {
        printLine(stderr, run.imported.empty() && run.teamDays.empty()
                              ? QStringLiteral("Aucun fichier n'a pu être importé :")
                              : QStringLiteral("Fichiers refusés (les autres sont importés) :"));
        for (const DayFileLeftOut& file : run.refused)
            printLine(stderr, QStringLiteral("- ") + file.reason);
    }
    if (!run.failure.isEmpty()) {
        QString text = run.failure;
        if (run.imported.empty() && run.teamDays.empty())
            text += QStringLiteral("\nElle est annulée : la base de données n'a pas été modifiée.");
        else
            text += QStringLiteral("\nElle est annulée. Les journées importées avant elle sont "
                                   "gardées.");
        if (!run.notReached.empty())
            text += QStringLiteral("\nFichiers non importés : %1")
                        .arg(run.notReached.join(QStringLiteral(", ")));
        printLine(stderr, text);
        return kHistoryDatabaseFailed;
    }
    if (run.imported.empty() && run.teamDays.empty()) {
        if (run.refused.empty())
            printLine(stderr, QStringLiteral("Aucune journée n'a été importée."));
        else
            printLine(stderr, QStringLiteral("La base de données n'a pas été modifiée."));
        return kHistoryNothingImported;
    }
    return kHistoryImported;
}

} // namespace

int runHeadlessHistory(const QString& dbPath, const QString& dir, std::optional<quint32> team) {
    WritableBase base(dbPath);
    Database* const db = base.openForCommand();
    if (!db)
        return kHistoryDatabaseFailed;
    if (!team) {
        try {
            team = readTeamNumber(*db);
        } catch (const StoreError& error) {
            printLine(stderr, describeOpenFailure(dbPath, error));
            return kHistoryDatabaseFailed;
        }
    }

    TerminalPercent percent("Historique");
    const HistoryImport run = importHistoryDirectory(
        *db, dir, team, [&percent](double done) { percent.update(qint64(done * 1000), 1000); });
    percent.erase();
    if (!run.problem.isEmpty()) {
        printLine(stderr, run.problem + QStringLiteral("\nLa base de données n'a pas été "
                                                       "modifiée."));
        return kHistoryNothingImported;
    }

    printImported(run, daysHeld(*db, run));
    return printOutcome(run);
}

int runHeadlessMemberTable(const QString& dbPath, const QString& csvPath) {
    MemberTable table;
    if (!readBaseForCommand(dbPath, QStringLiteral("l'historique"),
                            [&table](Database& db) { table = readMemberTable(db); }))
        return kProgressionDatabaseFailed;
    if (!writeCommandFile(dbPath, csvPath, memberTableCsv(table)))
        return kProgressionFileFailed;
    if (table.empty()) {
        // The header row alone, so that no earlier table passes for today's.
        printLine(stderr, emptyHistoryMessage(
                              QStringLiteral("Le fichier ne contient que la ligne d'en-tête.")));
        return kProgressionNothingToCompare;
    }
    printLine(stdout, QStringLiteral("Tableau des plieurs du %1 : %2 %3\nFichier écrit : %4")
                          .arg(dayText(table.latest), QString::number(table.rows.size()),
                               frenchPlural(qint64(table.rows.size()), u"plieur", u"plieurs"),
                               QDir::toNativeSeparators(csvPath)));
    return kProgressionWritten;
}

} // namespace vemo
