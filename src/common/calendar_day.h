#pragma once

#include <QDate>
#include <QStringView>
#include <optional>

namespace vemo {

// The calendar day of a listing: the dd/MM/yyyy at the start of its date text ("14/03/2024
// 06:00" is 14 March 2024), blanks before it aside. None when the text does not start with
// such a date, or names a day that does not exist (31/02/2024).
std::optional<QDate> calendarDayOf(QStringView dateText);

} // namespace vemo
