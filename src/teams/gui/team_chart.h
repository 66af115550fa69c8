#pragma once

#include "teams/team_figures.h"

#include <vector>

class QChart;

namespace vemo {

// The team window's chart over a date axis: the team's rank on each day (left axis, rank 1 at
// the top) and the points it gained per day (right axis), figures in threes.
QChart* teamChart(const std::vector<TeamChartDay>& days);

} // namespace vemo
