#pragma once

#include <QDate>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// The team's size on one day of the history: its members (as MemberIdentity tells them
// apart) and those with a gain over the 7 days before it (its own R_7, chosen as the figures
// choose it; none when the history does not reach back so far).
struct MembersOfDay {
    QDate day;
    qint64 present = 0;
    std::optional<qint64> active7;
};

// Every day, oldest first: each day's rows read once. Throws StoreError.
std::vector<MembersOfDay> readMembersPerDay(Database& db);

} // namespace vemo
