#pragma once

#include "teams/team_hourly.h"

class QChart;

namespace vemo {

// The team's rank per update: a line with a point per update, broken where an hour is missing,
// rank 1 at the top; the places' labels under it, six at most.
QChart* hourlyRankChart(const HourlyRanks& ranks);

// Whether the chart has two ranks to join at least.
bool hourlyRankChartDrawn(const HourlyRanks& ranks);

} // namespace vemo
