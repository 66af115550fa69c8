#pragma once

#include "store/history_store.h"

#include <optional>
#include <vector>

namespace vemo {

class Database;

// The work units of each of a day's rows, in row order (the order readHistoryRows gives);
// none where the listing's text was not a number.
std::vector<std::optional<qint64>> readHistoryDayWorkUnits(Database& db, const HistoryDay& day);

} // namespace vemo
