#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// One row of actifs. The flags are stored as -1 (true) or 0 (false).
struct ActiveMember {
    qint64 ref = 0;
    QString plieur;
    bool actif = true;
    bool semaine = true;
};

// Storage is the order rows were added in; ByRef the order of the register numbers.
enum class ActiveOrder { Storage, ByRef };

std::vector<ActiveMember> readActiveMembers(Database& db, ActiveOrder order);
std::optional<ActiveMember> findActiveMember(Database& db, qint64 ref);
void addActiveMember(Database& db, const ActiveMember& member);
// Returns false when no record has that number.
bool updateActiveFlags(Database& db, qint64 ref, bool actif, bool semaine);
qint64 countActiveMembers(Database& db);

} // namespace vemo
