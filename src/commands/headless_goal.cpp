#include "commands/headless_goal.h"

#include "commands/command_file.h"
#include "commands/exit_status.h"
#include "common/console_lines.h"
#include "common/french_digits.h"
#include "common/one_line.h"
#include "common/whole_number.h"
#include "history/member_table.h"
#include "teams/team_figures.h"

#include <cstdio>
#include <limits>

namespace vemo {

namespace {

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QString goalHead(const Goal& goal) {
    return goal.kind == Goal::Kind::Points
               ? QStringLiteral("%1 le %2")
                     .arg(frenchCount(goal.value, u"point", u"points"), dayText(goal.date))
               : QStringLiteral("rang %1 le %2").arg(goal.value).arg(dayText(goal.date));
}

int printOutcome(const QString& who, const Goal& goal, const GoalOutcome& outcome) {
    const QString line =
        QStringLiteral("Objectif %1, %2 : %3").arg(who, goalHead(goal), goalText(outcome));
    if (outcome.kind == GoalOutcome::Kind::DateTooEarly) {
        printLine(stderr, line);
        return kUsageError;
    }
    printLine(stdout, line);
    return 0;
}

int memberGoal(const QString& dbPath, const Goal& goal, const QString& plieur) {
    MemberTable table;
    if (!readBaseForCommand(dbPath, QStringLiteral("l'historique"),
                            [&table](Database& db) { table = readMemberTable(db); }))
        return kProgressionDatabaseFailed;
    if (table.empty()) {
        printLine(stderr, emptyHistoryMessage(QStringLiteral("Aucun objectif ne peut être "
                                                             "calculé.")));
        return kProgressionNothingToCompare;
    }
    const MemberRow* member = nullptr;
    for (const MemberRow& row : table.rows) {
        if (row.plieur == plieur)
            member = &row;
    }
    if (!member || !member->points) {
        printLine(stderr, QStringLiteral("Le plieur « %1 » n'est pas classé le %2, dernier "
                                         "jour de l'historique.")
                              .arg(oneLine(plieur), dayText(table.latest)));
        return kProgressionNothingToCompare;
    }
    return printOutcome(QStringLiteral("de %1").arg(oneLine(member->plieur)), goal,
                        pointsGoal(*member->points, member->ppd7, table.latest, goal));
}

int teamGoal(const QString& dbPath, const Goal& goal, std::optional<quint32> team) {
    TeamHistory history;
    if (!readBaseForCommand(dbPath, QStringLiteral("l'historique des équipes"),
                            [&](Database& db) { history = readTeamHistory(db, team); }))
        return kProgressionDatabaseFailed;
    const LatestTeamLines teams = latestTeamLines(history);
    if (teams.own < 0) {
        printLine(stderr, history.empty()
                              ? QStringLiteral("L'historique des équipes est vide : aucun "
                                               "résumé des équipes n'a encore été importé.")
                              : QStringLiteral("L'équipe %1 n'est pas gardée le %2, dernier jour "
                                               "de l'historique des équipes.")
                                    .arg(history.team)
                                    .arg(dayText(teams.latest)));
        return kProgressionNothingToCompare;
    }
    const TeamLine& own = teams.lines[size_t(teams.own)];
    const GoalOutcome outcome = goal.kind == Goal::Kind::Points
                                    ? pointsGoal(own.score, own.ppd7, teams.latest, goal)
                                    : rankGoal(teams, goal);
    return printOutcome(QStringLiteral("de l'équipe %1").arg(own.team), goal, outcome);
}

} // namespace

std::optional<Goal> goalFromText(const QString& text) {
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    const QStringView kind = QStringView(text).left(equals);
    Goal goal;
    if (kind == u"points")
        goal.kind = Goal::Kind::Points;
    else if (kind == u"rang")
        goal.kind = Goal::Kind::Rank;
    else
        return std::nullopt;
    const std::optional<quint64> value = parseCount(
        QStringView(text).mid(equals + 1), quint64(std::numeric_limits<qint64>::max() / 4));
    if (!value || *value == 0)
        return std::nullopt;
    goal.value = qint64(*value);
    return goal;
}

int runHeadlessGoal(const QString& dbPath, const Goal& goal, const QString& plieur,
                    std::optional<quint32> team) {
    return plieur.isEmpty() ? teamGoal(dbPath, goal, team) : memberGoal(dbPath, goal, plieur);
}

} // namespace vemo
