#pragma once

#include "report/day_report.h"

#include <vector>

namespace vemo {

class Database;

// What the report says of the team's month and its groups: the active members, the month just
// ended on the first history day of a month, the sub-teams when a pattern is set. Inside the
// caller's read snapshot. Throws StoreError.
void addMonthParts(Database& db, DayReport& report, const MemberTable& table,
                   const std::vector<HistoryDay>& days);

} // namespace vemo
