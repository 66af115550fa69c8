#include "teams/team_crossings.h"

#include "teams/team_csv.h"

#include <algorithm>

namespace vemo {

std::vector<TeamLine> teamCrossings(const TeamHistory& history) {
    std::vector<TeamLine> crossings;
    const LatestTeamLines latest = latestTeamLines(history);
    if (latest.own < 0)
        return crossings;
    const TeamLine& own = latest.lines[size_t(latest.own)];
    crossings.push_back(own);
    for (int i = 0; i < int(latest.lines.size()); ++i) {
        if (i == latest.own)
            continue;
        TeamLine line = latest.lines[size_t(i)];
        setAgainstOwn(line, own, i < latest.own, latest.span7, latest.latest);
        if (line.close.kind == CloseTime::Kind::Days && line.close.days <= kCrossingDays)
            crossings.push_back(std::move(line));
    }
    std::stable_sort(crossings.begin() + 1, crossings.end(),
                     [](const TeamLine& a, const TeamLine& b) {
                         if (a.close.days != b.close.days)
                             return a.close.days < b.close.days;
                         return a.rank < b.rank;
                     });
    return crossings;
}

QByteArray teamCrossingsCsv(const std::vector<TeamLine>& crossings) {
    TeamFigures figures;
    figures.radar = crossings;
    return teamRadarCsv(figures);
}

} // namespace vemo
