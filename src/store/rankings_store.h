#pragma once

#include "store/database.h"
#include "store/day_dates.h"
#include "store/row_batches.h"

#include <QString>
#include <functional>
#include <vector>

namespace vemo {

class Database;

// One row of vemo_jour or vemo_hier.
struct RankingRow {
    qint64 pos = 0;
    QString plieur;
    qint64 folding = 0;
    QString points;
    QString wu;
    QString qvRef;
    QString date;
};

// ByPos is the order of a fresh start; Storage is the order the rows were written in
// (the order of the day's file), which the grids use after an import.
enum class RankingOrder { ByPos, Storage };

// Reads up to limit rows (all of them when limit < 0) from the given offset.
std::vector<RankingRow> readRanking(Database& db, Day day, RankingOrder order, qint64 offset = 0,
                                    qint64 limit = -1);
qint64 countRanking(Database& db, Day day);

// Members by name as written: those of today's ranking the previous day lacks, and those of
// the previous day today's lacks (a name given twice in one day counts once), with those names
// that listName accepts (the texts; a name the engine holds as bytes is counted, not listed):
// a first day of a large team would otherwise hold every name.
struct MemberChanges {
    qint64 arrived = 0;
    qint64 left = 0;
    std::vector<QString> arrivedNames;
    std::vector<QString> leftNames;
};
MemberChanges countMemberChanges(Database& db,
                                 const std::function<bool(const QString&)>& listName = {});
// Whether that day's ranking has a row with that name exactly as written.
bool rankingHasName(Database& db, Day day, const QString& plieur);

// The day roll-over: the previous day's ranking becomes a copy of today's (in the given order),
// its date takes today's date, and today's ranking is emptied. Runs inside the caller's
// transaction.
void rollOverRankings(Database& db, RankingOrder order);

// The previous day's ranking copied aside, in the connection's temporary base and inside the
// caller's transaction, before a roll-over whose listing is not known yet: a later update of
// today's calendar day then puts it back (restorePreviousDay, with the date read before the
// roll-over), so that the previous day stays the previous calendar day.
void keepPreviousDayAside(Database& db);
void restorePreviousDay(Database& db, const QString& date);

// Adds rows to today's ranking through one prepared statement.
// Today's rows, written by batches: finish() writes those still held, before the table is
// read or its indexes built.
class TodayRankingWriter {
public:
    explicit TodayRankingWriter(Database& db);
    // line: the file's line the row comes from, named when the engine refuses it (RowRefused).
    void add(qint64 pos, const QString& plieur, qint64 folding, const QString& points,
             const QString& wu, const QString& qvRef, qint64 line = 0);
    void finish() { m_rows.finish(); }

    struct Row {
        qint64 line;
        qint64 pos;
        QString plieur;
        qint64 folding;
        QString points;
        QString wu;
        QString qvRef;
    };

private:
    BatchedInsert<Row> m_rows;
};

// The rows of today's ranking whose qv-ref is exactly that text.
qint64 countTodayRowsWithQvRef(Database& db, const QString& qvRef);

// Writes a register number into every row of today's ranking with that name; returns how
// many rows changed.
qint64 setTodayQvRefByName(Database& db, const QString& plieur, const QString& qvRef);

// The register number a ranking row holds when the register does not know its name.
inline const QString kUnknownQvRef = QStringLiteral("???");

} // namespace vemo
