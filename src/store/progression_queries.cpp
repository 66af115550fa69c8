#include "store/progression_queries.h"

#include "store/database.h"
#include "store/day_dates.h"

#include <sqlite3.h>

namespace vemo {

namespace {

// A read transaction, unless the caller already runs one.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& db)
        : m_db(db), m_own(sqlite3_get_autocommit(db.handle()) != 0) {
        if (m_own)
            m_db.exec(QStringLiteral("BEGIN"));
    }
    ~ReadSnapshot() {
        if (m_own)
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database& m_db;
    bool m_own;
};

} // namespace

TwoDays readTwoDays(Database& db) {
    ReadSnapshot snapshot(db);
    TwoDays days;
    days.dateToday = readDayDate(db, Day::Today);
    days.dateYesterday = readDayDate(db, Day::Yesterday);
    days.today = readRanking(db, Day::Today, RankingOrder::Storage);
    days.yesterday = readRanking(db, Day::Yesterday, RankingOrder::Storage);
    return days;
}

} // namespace vemo
