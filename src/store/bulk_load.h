#pragma once

#include <QString>
#include <QStringList>

namespace vemo {

class Database;

// A bigger page cache for one long write, put back as it was when the scope ends. A
// transaction that outgrows the cache has to write pages out before it commits; with room
// for them, every page is written once, at the commit. Durability is not touched.
class PageCacheScope {
public:
    PageCacheScope(Database& db, int kibibytes);
    ~PageCacheScope();
    PageCacheScope(const PageCacheScope&) = delete;
    PageCacheScope& operator=(const PageCacheScope&) = delete;

private:
    Database& m_db;
    qint64 m_previous;
};

// The tables a daily import fills in bulk.
enum class BulkTable { TodayRanking, YesterdayRanking, MissingNames };

// Drops the indexes of a table for a bulk load, inside the caller's transaction, and builds
// them again from their own definitions with rebuild(): one build over all the rows costs far
// less than keeping each index in order row by row. If rebuild() is never reached, rolling
// the transaction back brings the indexes back as they were.
class IndexesSetAside {
public:
    IndexesSetAside(Database& db, BulkTable table);
    void rebuild();

private:
    Database& m_db;
    QStringList m_definitions;
};

} // namespace vemo
