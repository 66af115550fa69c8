#pragma once

namespace vemo {

class Database;

// Adds to a database written by an older version what this one needs (the settings' team
// number and days kept, the history tables), all in one transaction: the caller's when one is
// open, else its own. Does nothing, and writes nothing, when everything is already there.
// The one place where later additions go; data/schema.sql holds the same for a fresh file.
// Throws StoreError (a protected or busy file).
void upgradeSchema(Database& db);

} // namespace vemo
