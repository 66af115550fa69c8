#pragma once

#include "store/rankings_store.h"

#include <QString>
#include <vector>

namespace vemo {

class Database;

// Both rankings and their dates, in storage order (the order of each day's file).
struct TwoDays {
    QString dateToday;
    QString dateYesterday;
    std::vector<RankingRow> today;
    std::vector<RankingRow> yesterday;
};

// Reads both days within one read transaction, so that an import committed by another
// program meanwhile cannot pair a new today with an old previous day.
TwoDays readTwoDays(Database& db);

} // namespace vemo
