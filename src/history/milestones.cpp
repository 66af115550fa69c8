#include "history/milestones.h"

#include "history/member_table.h"

#include <algorithm>
#include <limits>

namespace vemo {

std::optional<qint64> milestoneCrossed(qint64 before, qint64 now) {
    std::optional<qint64> crossed;
    if (now <= before || now < 1)
        return crossed;
    for (qint64 power = 1;; power *= 10) {
        for (const qint64 step : {1, 2, 5}) {
            const qint64 milestone = step * power; // 5 × 10^18 still fits in 64 bits
            if (milestone > now)
                return crossed;
            if (milestone > before)
                crossed = milestone;
        }
        if (power > now / 10)
            return crossed;
    }
}

std::optional<qint64> nextMilestone(qint64 points) {
    if (points < 1)
        return 1;
    for (qint64 power = 1;; power *= 10) {
        for (const qint64 step : {1, 2, 5}) {
            if (step * power > points)
                return step * power;
        }
        if (power > std::numeric_limits<qint64>::max() / 100)
            return std::nullopt;
    }
}

std::optional<qint64> daysToNextMilestone(qint64 points, qint64 ppd) {
    const std::optional<qint64> next = nextMilestone(points);
    if (!next || ppd <= 0)
        return std::nullopt;
    const qint64 distance = *next - points;
    return distance / ppd + (distance % ppd != 0 ? 1 : 0);
}

std::vector<int> dayMilestones(const MemberTable& table) {
    std::vector<int> rows;
    for (int i : table.byPosition) {
        if (table.rows[size_t(i)].milestone)
            rows.push_back(i);
    }
    std::stable_sort(rows.begin(), rows.end(), [&table](int a, int b) {
        return *table.rows[size_t(a)].milestone > *table.rows[size_t(b)].milestone;
    });
    return rows;
}

} // namespace vemo
