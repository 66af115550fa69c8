#pragma once

#include "store/database.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vemo {

// Days are stored as yyyy-MM-dd (column jour of the history and team tables), which sorts as
// the dates do.
QString storedDayText(const QDate& day);
QDate storedDay(const QString& text);

// The most recent day of a table's jour column; none when the table is empty or that day is no
// date. table is one of the program's own table names.
std::optional<QDate> latestStoredDay(Database& db, const QString& table);

// The first day a table keeps when it keeps daysKept days back from its latest day: the days
// before it go. None when nothing is to go for want of a limit (daysKept ≤ 0) or of a latest
// day.
std::optional<QDate> firstDayKept(Database& db, const QString& table, int daysKept);

} // namespace vemo
