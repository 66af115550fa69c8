#pragma once

#include "history/reference_days.h"
#include "store/history_store.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vemo {

class Database;

// What the member table is computed from: the days, the rows of the days the figures compare,
// and for each name the first day it appears on.
struct HistoryExtract {
    std::vector<QDate> days; // oldest first
    ReferenceDays reference;
    // rows[i]: the rows of day i, read for the latest day and the days compared with only
    // (empty for the other days).
    std::vector<std::vector<HistoryRow>> rows;
    // By name number: the index of the first day with that name, -1 for none.
    std::vector<int> firstDay;
    // By name number.
    std::vector<QString> names;
    // By name number: the register number today's ranking gives the name (its first row).
    std::vector<QString> qvRefs;
    // By name number: the member it belongs to, as MemberIdentity::membersOfNames() numbers
    // them. Empty: every name its own member.
    std::vector<quint32> memberOf;
};

// Read in one read transaction. Empty when the database has no history (or predates it).
// Throws StoreError.
HistoryExtract readHistoryExtract(Database& db);

} // namespace vemo
