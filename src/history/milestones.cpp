#include "history/milestones.h"

#include "history/member_table.h"

#include <algorithm>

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
