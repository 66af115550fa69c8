/*
 * Writes two CSV files from the history, a month's leaderboard and the latest day's sub-teams, and
 * sums each up on the console. Both commands read inside readBaseForCommand, write the file, and
 * only then judge whether there was anything to show. An empty result therefore still goes to the
 * file as a header row before kProgressionNothingToCompare is returned.
 */
#include "commands/headless_month.h"

#include "commands/command_file.h"
#include "commands/exit_status.h"
#include "common/console_lines.h"
#include "common/french_digits.h"
#include "common/one_line.h"
#include "common/sub_team_pattern.h"
#include "history/member_table.h"
#include "history/sub_teams.h"
#include "month/month_csv.h"
#include "month/month_ranking.h"
#include "store/sub_team_setting.h"
#include "teams/team_figures.h"

#include <QDir>
#include <QRegularExpression>
#include <cstdio>

namespace vemo {

namespace {

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// "Équipe : 100 000 points, rang 103 (▲1), plieur du mois [ABC]alice".
QString teamMonthText(const MonthRanking& ranking) {
    const TeamMonth& team = ranking.team;
    QString text =
        QStringLiteral("Équipe : %1 points du mois%2")
            .arg(team.points ? frenchDigits(*team.points) : QStringLiteral("—"),
                 team.pointsFromMembers ? QStringLiteral(" (somme des plieurs)") : QString());
    // A change of rank is shown only beside a rank. The arrow carries the sign, so a change of -3
    // reads "(▼3)", 0 reads "(=)", and an unknown change adds nothing.
    if (team.rank) {
        text += QStringLiteral(", rang %1").arg(*team.rank);
        if (team.rankChange)
            text += *team.rankChange > 0   ? QStringLiteral(" (▲%1)").arg(*team.rankChange)
                    : *team.rankChange < 0 ? QStringLiteral(" (▼%1)").arg(-*team.rankChange)
                                           : QStringLiteral(" (=)");
    }
    if (!team.memberOfMonth.isEmpty())
        text += QStringLiteral(", plieur du mois %1").arg(oneLine(team.memberOfMonth));
    return text;
}

} // namespace

QDate monthFromText(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return QDate();
    // The pattern checks digits only, so "2024-13" gets this far; QDate then yields an invalid
    // date, the same answer as for text that does not match. "2024-02" gives 1 February 2024.
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), 1);
}

int runHeadlessMonth(const QString& dbPath, const QDate& month, const QString& csvPath,
                     std::optional<quint32> team) {
    MonthRanking ranking;
    if (!readBaseForCommand(dbPath, QStringLiteral("l'historique"), [&](Database& db) {
            ranking = readMonthRanking(db, month);
            // The team's figures are added only to a month the history knows; for an unknown one
            // the ranking goes to the file as it was read.
            if (ranking.known)
                addTeamMonth(ranking, readTeamHistory(db, team));
        }))
        return kProgressionDatabaseFailed;
    if (!writeCommandFile(dbPath, csvPath, monthCsv(ranking)))
        return kProgressionFileFailed;
    if (!ranking.known) {
        printLine(stderr, QStringLiteral("L'historique n'a aucune journée en %1.\nLe fichier "
                                         "ne contient que la ligne d'en-tête.")
                              .arg(monthName(ranking.month)));
        return kProgressionNothingToCompare;
    }
    QString head = QStringLiteral("Classement de %1, du %2 au %3")
                       .arg(monthName(ranking.month), dayText(ranking.base), dayText(ranking.end));
    if (ranking.partial)
        head += QStringLiteral(" (%1)").arg(partialText(ranking));
    // The count is turned into text so that one arg call fills all four places. Chained calls
    // would also replace a "%1" found inside a member's name.
    printLine(stdout, QStringLiteral("%1 : %2 plieurs classés\n%3\nFichier écrit : %4")
                          .arg(head, QString::number(qulonglong(ranking.lines.size())),
                               teamMonthText(ranking), QDir::toNativeSeparators(csvPath)));
    return kProgressionWritten;
}

int runHeadlessSubTeams(const QString& dbPath, const QString& csvPath) {
    MemberTable table;
    QString text;
    if (!readBaseForCommand(dbPath, QStringLiteral("l'historique"), [&](Database& db) {
            // The member table is read only when a pattern is set; without one it stays empty, as
            // nothing would be grouped.
            text = readSubTeamPattern(db);
            if (!text.isEmpty())
                table = readMemberTable(db);
        }))
        return kProgressionDatabaseFailed;
    const SubTeamPattern pattern = compileSubTeamPattern(text);
    // An unset or refused pattern has no expression to apply, so the list is empty and the file
    // gets its header row alone.
    const std::vector<SubTeam> teams =
        pattern.expression ? subTeams(table, *pattern.expression) : std::vector<SubTeam>();
    if (!writeCommandFile(dbPath, csvPath, subTeamCsv(teams)))
        return kProgressionFileFailed;
    // The pattern is judged before the history, so with no pattern and an empty history the
    // message is about the pattern.
    if (text.isEmpty() || !pattern.expression) {
        printLine(stderr,
                  (text.isEmpty() ? QStringLiteral("Sous-équipes : aucun motif de sous-équipes "
                                                   "n'est réglé (Paramètres, « Sous-équipes »).")
                                  : pattern.problem) +
                      QStringLiteral("\nLe fichier ne contient que la ligne d'en-tête."));
        return kProgressionNothingToCompare;
    }
    if (table.empty()) {
        printLine(stderr, emptyHistoryMessage(
                              QStringLiteral("Le fichier ne contient que la ligne d'en-tête.")));
        return kProgressionNothingToCompare;
    }
    // A valid pattern that groups nobody still ends here, with a count of 0 and the status of a
    // written file.
    printLine(stdout, QStringLiteral("Sous-équipes du %1 : %2\nFichier écrit : %3")
                          .arg(dayText(table.latest))
                          .arg(qulonglong(teams.size()))
                          .arg(QDir::toNativeSeparators(csvPath)));
    return kProgressionWritten;
}

} // namespace vemo
