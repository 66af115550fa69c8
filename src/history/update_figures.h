#pragma once

#include "history/history_extract.h"
#include "history/member_table.h"
#include "store/update_store.h"

#include <optional>
#include <vector>

namespace vemo {

class Database;

// The updates a member's hourly figures compare, as indexes into the updates (oldest first):
// the latest, the one before it when it is at most 3 hours older, and the one nearest to
// 24 hours before the latest (either side) when it lies 20 to 28 hours before.
struct ComparedUpdates {
    std::optional<size_t> latest;
    std::optional<size_t> previous;
    std::optional<size_t> dayBefore;
};
ComparedUpdates compareUpdates(const std::vector<UpdateHead>& heads);

// gain made over seconds, scaled to 24 hours and rounded to the nearest.
qint64 scaledTo24Hours(qint64 gain, qint64 seconds);

// Adds "Dernière mise à jour" and "Rythme 24 h" to the rows of the table, from the updates,
// when the latest update is of the table's latest day. Throws StoreError.
void addUpdateFigures(Database& db, const HistoryExtract& extract, MemberTable& table);

} // namespace vemo
