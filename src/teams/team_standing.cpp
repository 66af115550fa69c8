#include "teams/team_standing.h"

#include "history/reference_days.h"
#include "teams/team_figures.h"

#include <QHash>

namespace vemo {

namespace {

bool ordersBefore(const TeamDayRow& a, const TeamDayRow& b) {
    return a.score != b.score ? a.score > b.score : a.team < b.team;
}

} // namespace

TeamStanding teamStanding(Database& db, quint32 team) {
    return teamStanding(db, std::optional<quint32>(team));
}

TeamStanding teamStanding(Database& db, std::optional<quint32> chosen) {
    TeamStanding standing;
    const TeamHistory history = readTeamHistory(db, chosen);
    const quint32 team = history.team;
    const TeamFigures figures = teamFigures(history);
    if (!figures.known)
        return standing;
    standing.known = true;
    standing.day = figures.latest;
    standing.rank = figures.own.rank;
    standing.score = figures.own.score;
    standing.teamCount = figures.teamCount;
    standing.rankChange24 = figures.rankChange24;
    standing.rankChange7 = figures.rankChange7;
    standing.ppd7 = figures.own.ppd7;

    std::vector<QDate> dates;
    for (const StoredTeamDay& day : history.days)
        dates.push_back(day.head.day);
    const std::optional<int> previousIndex = referenceDay(dates, 1);
    if (!previousIndex)
        return standing;
    const StoredTeamDay& previous = history.days[size_t(*previousIndex)];
    const StoredTeamDay& latest = history.days.back();
    QHash<quint32, const TeamDayRow*> before;
    for (const TeamDayRow& row : previous.rows)
        before.insert(row.team, &row);
    const TeamDayRow* ownNow = nullptr;
    for (const TeamDayRow& row : latest.rows) {
        if (row.team == team)
            ownNow = &row;
    }
    const TeamDayRow* ownThen = before.value(team);
    if (!ownNow || !ownThen)
        return standing;
    for (const TeamDayRow& row : latest.rows) {
        const TeamDayRow* then = before.value(row.team);
        if (row.team == team || !then)
            continue;
        const bool aheadNow = ordersBefore(row, *ownNow);
        const bool aheadThen = ordersBefore(*then, *ownThen);
        if (aheadThen && !aheadNow)
            standing.passed.push_back(TeamPassing{row.team, history.names.value(row.team)});
        else if (!aheadThen && aheadNow)
            standing.passedBy.push_back(TeamPassing{row.team, history.names.value(row.team)});
    }
    return standing;
}

} // namespace vemo
