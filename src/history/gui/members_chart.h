#pragma once

#include "history/members_per_day.h"

#include <vector>

class QChart;

namespace vemo {

// The team's members per day and those active over 7 days, on one axis of counts; the
// caller owns the chart.
QChart* membersChart(const std::vector<MembersOfDay>& days);

} // namespace vemo
