#pragma once

#include <QtGlobal>

namespace vemo {

class Database;

// Older versions counted every character outside Windows-1252 as '?' in the register's name
// keys, and did not normalise the name: "Bob★" was stored as the key of "Bob?". Recomputes,
// in one transaction, the key of each register name whose key depends on the rule and that
// still holds an older form; a key filled in by hand for another spelling is kept. Writes
// nothing when no key needs it. Returns how many keys changed; throws StoreError on an engine
// error, the register then as it was.
qint64 upgradeRegisterKeys(Database& db);

} // namespace vemo
