#pragma once

#include "store/day_dates.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace vemo {

class Database;

// One ranking row as the day's progression reads it. points and wu are lent for the time of
// the call only, so that reading 100,000 members makes no string of them.
struct RankingScanRow {
    qint64 pos = 0;
    QString plieur;
    QStringView points;
    QStringView wu;
    QString qvRef; // read only when asked for
};

// Calls visit for every row of the day's ranking in storage order (the order of the day's
// file).
void scanRanking(Database& db, Day day, bool withQvRef,
                 const std::function<void(const RankingScanRow&)>& visit);

// A read transaction while it lives (unless the caller already runs one), so that reads of
// both days see the same state of the file even if another program imports meanwhile.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database& m_db;
    bool m_own;
};

} // namespace vemo
