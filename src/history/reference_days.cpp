#include "history/reference_days.h"

#include <algorithm>

namespace vemo {

std::optional<int> referenceDay(const std::vector<QDate>& days, int k) {
    if (days.empty())
        return std::nullopt;
    const QDate limit = days.back().addDays(-k);
    // The first day after the limit; the one before it, if any, is the day k days back.
    const auto after = std::upper_bound(days.begin(), days.end(), limit);
    if (after == days.begin())
        return std::nullopt;
    return int(after - days.begin()) - 1;
}

ReferenceDays referenceDays(const std::vector<QDate>& days) {
    ReferenceDays reference;
    if (days.empty())
        return reference;
    reference.latest = int(days.size()) - 1;
    reference.day1 = referenceDay(days, 1);
    reference.day7 = referenceDay(days, 7);
    reference.day30 = referenceDay(days, 30);
    return reference;
}

} // namespace vemo
