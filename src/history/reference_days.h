#pragma once

#include <QDate>
#include <optional>
#include <vector>

namespace vemo {

// The day k days back (day1, day7, day30...): the most recent day of days (oldest first) on
// or before the latest day minus k calendar days, as an index into days; none when the
// history has no such day.
std::optional<int> referenceDay(const std::vector<QDate>& days, int k);

// The days the figures compare: the latest day, and day1, day7 and day30. day1 is also the
// day before the latest in the history, the one that "left" and the milestones look back to.
struct ReferenceDays {
    std::optional<int> latest;
    std::optional<int> day1;
    std::optional<int> day7;
    std::optional<int> day30;
};
ReferenceDays referenceDays(const std::vector<QDate>& days);

} // namespace vemo
