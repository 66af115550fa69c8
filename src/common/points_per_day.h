#pragma once

#include <QtGlobal>
#include <optional>

namespace vemo {

// Points per day: a gain over the calendar days it was made in, rounded to the nearest whole
// number, a half up (27 477.5 is 27 478, -2.5 is -2), as the statistics sites publish their
// 7-day averages. None without a gain or over no day. Every PPD the program shows is this one.
std::optional<qint64> pointsPerDay(const std::optional<qint64>& gain, qint64 days);

} // namespace vemo
