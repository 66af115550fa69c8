#pragma once

#include "history/history_series.h"

#include <QString>
#include <vector>

class QChart;

namespace vemo {

// The history window's chart over a date axis: the team's points gained on each day of the
// history (left axis) and the chosen member's points on each day the member was listed (right
// axis), both with their figures in threes. An empty plieur leaves the member's line out.
QChart* historyChart(const std::vector<TeamDay>& team, const QString& plieur,
                     const std::vector<MemberDay>& member);

// Whether that chart has a point to draw: no day gained anything to compare and no member's
// day would leave bare axes.
bool historyChartHasPoints(const std::vector<TeamDay>& team, const std::vector<MemberDay>& member);

} // namespace vemo
