#include "store/schema_probe.h"

#include "store/database.h"

namespace vemo {

bool schemaObjectExists(Database& db, const QString& name) {
    Statement find = db.prepare(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 "
                       "COLLATE NOCASE"));
    find.bind(1, name);
    return find.step();
}

bool indexExists(Database& db, const QString& name) {
    Statement find = db.prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1 COLLATE NOCASE"));
    find.bind(1, name);
    return find.step();
}

bool columnExists(Database& db, const QString& table, const QString& column) {
    Statement find = db.prepare(
        QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE"));
    find.bind(1, table).bind(2, column);
    return find.step();
}

} // namespace vemo
