#pragma once

#include "store/history_store.h"

#include <optional>
#include <vector>

namespace vemo {

class Database;

// The work units of each of a day's rows, in row order (the order readHistoryRows gives);
// none where the listing's text was not a number.
std::vector<std::optional<qint64>> readHistoryDayWorkUnits(Database& db, const HistoryDay& day);

// Marks the history day of that calendar day as read from an official summary, inside the
// caller's transaction.
void markHistoryDayOfficial(Database& db, const QDate& day);
// The rank among all donors of each of a day's rows, in row order, when the day was read from
// an official summary; empty otherwise (or in a base from before the mark).
std::vector<std::optional<qint64>> readHistoryDayDonorRanks(Database& db, const HistoryDay& day);

} // namespace vemo
