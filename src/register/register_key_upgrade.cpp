#include "register/register_key_upgrade.h"

#include "register/name_key.h"
#include "store/database.h"
#include "store/member_register.h"

#include <utility>
#include <vector>

namespace vemo {

qint64 upgradeRegisterKeys(Database& db) {
    // Read first, outside any write transaction, so that a base with nothing to change is
    // not even locked for writing.
    std::vector<std::pair<qint64, QString>> changes;
    for (const StoredMemberKey& row : readMemberKeysToCheck(db)) {
        if (!keyRuleChanged(row.plieur))
            continue;
        QString key = calcul_ascii(row.plieur);
        // A key filled in by hand for another spelling is no older form: it stays.
        if (key != row.plieurAscii && isLegacyNameKey(row.plieur, row.plieurAscii))
            changes.emplace_back(row.rowid, std::move(key));
    }
    if (changes.empty())
        return 0;
    Transaction transaction(db);
    MemberKeyWriter writer(db);
    for (const auto& [rowid, key] : changes)
        writer.set(rowid, key);
    transaction.commit();
    return qint64(changes.size());
}

} // namespace vemo
