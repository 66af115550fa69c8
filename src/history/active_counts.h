#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vemo {

class Database;
struct MemberTable;

// How many members the team has on the latest day and how many of them fold. Members, as
// MemberIdentity tells them apart, not the official site's clients. Each count is known only
// when the history reaches back to its reference day (none otherwise).
struct ActiveCounts {
    qint64 members = 0;
    std::optional<qint64> active7;  // a 7-day gain above 0
    std::optional<qint64> active50; // a score above the one on day50 (absent then: above 0)
    std::optional<qint64> new30;    // first seen after day30
};

// The counts of the table, its day50 read from the base. Throws StoreError.
ActiveCounts readActiveCounts(Database& db, const MemberTable& table);

// "Membres 2 997 · actifs 7 j 2 310 · actifs 50 j 2 702 · nouveaux 30 j 14", "—" for a count
// not known.
QString activeCountsText(const ActiveCounts& counts);

} // namespace vemo
