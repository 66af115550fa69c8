#include "store/bulk_load.h"

#include "store/database.h"

namespace vemo {

namespace {

QString tableName(BulkTable table) {
    switch (table) {
    case BulkTable::TodayRanking:
        return QStringLiteral("vemo_jour");
    case BulkTable::YesterdayRanking:
        return QStringLiteral("vemo_hier");
    case BulkTable::MissingNames:
        break;
    }
    return QStringLiteral("missing");
}

QString quotedIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

PageCacheScope::PageCacheScope(Database& db, int kibibytes) : m_db(db) {
    Statement current = db.prepare(QStringLiteral("PRAGMA cache_size"));
    m_previous = current.step() ? current.int64(0) : -2000;
    // A negative size counts kibibytes rather than pages.
    db.exec(QStringLiteral("PRAGMA cache_size = %1").arg(-qint64(kibibytes)));
}

PageCacheScope::~PageCacheScope() {
    try {
        m_db.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous));
    } catch (...) {
        // Only the cache's size is at stake.
    }
}

IndexesSetAside::IndexesSetAside(Database& db, BulkTable table) : m_db(db) {
    QStringList names;
    {
        // Indexes the engine makes itself (for UNIQUE columns) have no definition of their own.
        Statement select = db.prepare(QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
            "AND sql IS NOT NULL ORDER BY rowid"));
        select.bind(1, tableName(table));
        while (select.step()) {
            names << select.text(0);
            m_definitions << select.text(1);
        }
    }
    for (const QString& name : names)
        db.exec(QStringLiteral("DROP INDEX %1").arg(quotedIdentifier(name)));
}

void IndexesSetAside::rebuild() {
    for (const QString& definition : m_definitions)
        m_db.exec(definition);
    m_definitions.clear();
}

} // namespace vemo
