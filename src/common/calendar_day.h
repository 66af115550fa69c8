#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <optional>

namespace vemo {

// The calendar day of a listing: the dd/MM/yyyy at the start of its date text ("14/03/2024
// 06:00" is 14 March 2024), blanks before it aside. None when the text does not start with
// such a date, or names a day that does not exist (31/02/2024).
std::optional<QDate> calendarDayOf(QStringView dateText);

// The instant of a listing: its calendar day and the time after it ("9:00" or "09:00",
// seconds allowed), midnight when no time follows the day. None when the text does not start
// with a day. Two listings are ordered by this, never by their texts ("9:00" before "10:00").
std::optional<QDateTime> listingInstantOf(QStringView dateText);

} // namespace vemo
