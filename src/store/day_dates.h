#pragma once

#include <QString>

namespace vemo {

class Database;

enum class Day { Today, Yesterday };

// The date shown above a ranking (tables "date-vemo-j" and "date-vemo-j-1"); empty without a row.
QString readDayDate(Database& db, Day day);
// Edits the day's date row, or adds it when the table has none.
void writeDayDate(Database& db, Day day, const QString& date);

} // namespace vemo
