#pragma once

#include <QString>

namespace vemo {

class Database;

// Whether the database holds a table or view of that name (letter case aside, as the engine
// matches names). A database opened read-only keeps the tables of the version that wrote it,
// so readers of newer tables and columns ask first.
bool schemaObjectExists(Database& db, const QString& name);
bool columnExists(Database& db, const QString& table, const QString& column);
bool indexExists(Database& db, const QString& name);

} // namespace vemo
