#pragma once

#include "store/database.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

// A day of the history with the date text its listing gave, when this run imported it.
struct ListedDay {
    QDate day;
    QString dateText;
};

// After files filled in the history of a base that holds a more recent day than all of
// them, today's ranking stays; the previous day's becomes the most recent history day before
// today's, when that day is more recent than the previous day's ranking or that ranking is
// empty: so that the main window and the progression compare today with a day, not with
// nothing. Its rows are the history's (position, name, folding, points and work units), each
// given its register number by the register's keys, as an import does; its date is the
// listing's (listed names the days this run imported), else the day itself. One transaction.
// The day written, if any. Throws StoreError.
std::optional<QDate> backfillYesterday(Database& db, const std::vector<ListedDay>& listed);

} // namespace vemo
