#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

namespace vemo {

struct MemberTable;

// The largest milestone, 1, 2 or 5 × 10^n (1, 2, 5, 10, 20, 50, 100 ...), with
// before < milestone <= now; none when the points crossed none (or went down).
std::optional<qint64> milestoneCrossed(qint64 before, qint64 now);

// The members of the latest day who crossed a milestone since the previous day, as indexes
// into the table's rows: the largest milestones first, then by position.
std::vector<int> dayMilestones(const MemberTable& table);

} // namespace vemo
