#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

namespace vemo {

struct MemberTable;

// The largest milestone, 1, 2 or 5 × 10^n (1, 2, 5, 10, 20, 50, 100 ...), with
// before < milestone <= now; none when the points crossed none (or went down).
std::optional<qint64> milestoneCrossed(qint64 before, qint64 now);

// The first of 1, 2 or 5 × 10^n above points (1 for points of 0 or less); none past the
// largest that 64 bits hold.
std::optional<qint64> nextMilestone(qint64 points);
// Days until the next milestone at ppd points a day: the distance divided by ppd, rounded up;
// none when ppd is not above 0.
std::optional<qint64> daysToNextMilestone(qint64 points, qint64 ppd);

// The members of the latest day who crossed a milestone since the previous day, as indexes
// into the table's rows: the largest milestones first, then by position.
std::vector<int> dayMilestones(const MemberTable& table);

} // namespace vemo
