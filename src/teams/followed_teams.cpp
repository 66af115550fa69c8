/*
 * Scans the history's days once for each followed number, so a team that no day kept still gets an
 * entry, without ranks.
 */
#include "teams/followed_teams.h"

namespace vemo {

std::vector<FollowedTeam> followedTeams(const TeamHistory& history) {
    std::vector<FollowedTeam> teams;
    for (const quint32 number : history.followed) {
        FollowedTeam team;
        team.team = number;
        team.name = history.names.value(number);
        for (size_t d = 0; d < history.days.size(); ++d) {
            const StoredTeamDay& day = history.days[d];
            for (const TeamDayRow& row : day.rows) {
                if (row.team != number)
                    continue;
                team.ranks.push_back({day.head.day, row.rank});
                team.lastSeen = day.head.day;
                team.lastRank = row.rank;
                // Rewritten on each day that has the team, so an earlier true cannot outlast a
                // later day.
                team.inLatestDay = d + 1 == history.days.size();
                break;
            }
        }
        teams.push_back(std::move(team));
    }
    return teams;
}

} // namespace vemo
