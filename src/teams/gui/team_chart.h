#pragma once

#include "teams/followed_teams.h"
#include "teams/team_figures.h"

#include <vector>

class QChart;

namespace vemo {

// The team window's chart over a date axis: the team's rank on each day (left axis, rank 1 at
// the top) and the points it gained per day (right axis), figures in threes; beside the team's
// rank, the rank of each followed team on the days that kept it, named in the legend.
QChart* teamChart(const std::vector<TeamChartDay>& days,
                  const std::vector<FollowedTeam>& followed = {});

} // namespace vemo
