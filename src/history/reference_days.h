#pragma once

#include <QDate>
#include <optional>
#include <vector>

namespace vemo {

// R_k: the most recent day of days (oldest first) on or before the latest day minus k
// calendar days, as an index into days; none when the history has no such day.
std::optional<int> referenceDay(const std::vector<QDate>& days, int k);

// The days the figures compare: L, the latest day, and R_1, R_7 and R_30. R_1 is also the
// day before L in the history, the one that "left" and the milestones look back to.
struct ReferenceDays {
    std::optional<int> latest;
    std::optional<int> day1;
    std::optional<int> day7;
    std::optional<int> day30;
};
ReferenceDays referenceDays(const std::vector<QDate>& days);

} // namespace vemo
