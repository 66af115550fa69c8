#include "store/rankings_store.h"
#include "store/bulk_load.h"
#include "store/row_batches.h"

#include <algorithm>
#include <cstring>

namespace vemo {

namespace {

QString rankingTable(Day day) {
    return day == Day::Today ? QStringLiteral("vemo_jour") : QStringLiteral("vemo_hier");
}

QString orderClause(RankingOrder order) {
    return order == RankingOrder::ByPos ? QStringLiteral("ORDER BY pos, rowid")
                                        : QStringLiteral("ORDER BY rowid");
}

// Whether today's rows lie in the table in the order asked for already: by position, every
// position a whole number and none smaller than the one stored before it. Read row by row:
// the engine's window functions would cost more than the copy they spare.
bool storedInOrder(Database& db, RankingOrder order) {
    if (order != RankingOrder::ByPos)
        return true;
    Statement select = db.prepare(
        QStringLiteral("SELECT typeof(pos) = 'integer', pos FROM vemo_jour ORDER BY rowid"));
    bool first = true;
    qint64 before = 0;
    while (select.step()) {
        const qint64 pos = select.int64(1);
        if (select.int64(0) != 1 || (!first && pos < before))
            return false;
        before = pos;
        first = false;
    }
    return true;
}

} // namespace

std::vector<RankingRow> readRanking(Database& db, Day day, RankingOrder order, qint64 offset,
                                    qint64 limit) {
    Statement select = db.prepare(
        QStringLiteral("SELECT pos, plieur, folding, points, WU, \"qv-ref\", date FROM %1 %2 "
                       "LIMIT ?1 OFFSET ?2")
            .arg(rankingTable(day), orderClause(order)));
    select.bind(1, limit).bind(2, offset);
    std::vector<RankingRow> rows;
    if (limit > 0)
        rows.reserve(size_t(limit));
    while (select.step()) {
        rows.push_back(RankingRow{select.int64(0), select.text(1), select.int64(2), select.text(3),
                                  select.text(4), select.text(5), select.text(6)});
    }
    return rows;
}

qint64 countRanking(Database& db, Day day) {
    Statement count = db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(rankingTable(day)));
    count.step();
    return count.int64(0);
}

namespace {

// A ranking's names as the engine orders them (through its index of names): texts by their
// bytes, then blobs; no NULL, which equals no name.
class OrderedNames {
public:
    OrderedNames(Database& db, const QString& table)
        : m_select(db.prepare(QStringLiteral("SELECT plieur, typeof(plieur) = 'blob' FROM %1 "
                                             "WHERE plieur IS NOT NULL ORDER BY plieur")
                                  .arg(table))) {
        m_have = m_select.step();
    }
    bool have() const { return m_have; }
    bool isBlob() const { return m_select.int64(1) != 0; }
    QByteArrayView bytes() const { return m_select.blob(0); }
    // Steps past every row that holds the current name.
    void skipName() {
        const bool blob = isBlob();
        const QByteArray name = bytes().toByteArray();
        do
            m_have = m_select.step();
        while (m_have && isBlob() == blob && bytes() == QByteArrayView(name));
    }

private:
    Statement m_select;
    bool m_have = false;
};

// The engine's order of two names: a text before a blob, then bytes as memcmp() compares them,
// the shorter first.
int compareNames(const OrderedNames& a, const OrderedNames& b) {
    if (a.isBlob() != b.isBlob())
        return a.isBlob() ? 1 : -1;
    const QByteArrayView x = a.bytes();
    const QByteArrayView y = b.bytes();
    const qsizetype shorter = std::min(x.size(), y.size());
    if (shorter > 0) {
        if (const int common = std::memcmp(x.data(), y.data(), size_t(shorter)); common != 0)
            return common;
    }
    return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}

} // namespace

MemberChanges countMemberChanges(Database& db,
                                 const std::function<bool(const QString&)>& listName) {
    // Both days' names walked once side by side in the engine's order: looking each name up
    // in the other day's index would cost a search per name.
    OrderedNames today(db, rankingTable(Day::Today));
    OrderedNames yesterday(db, rankingTable(Day::Yesterday));
    MemberChanges changes;
    while (today.have() || yesterday.have()) {
        const int order = !today.have()       ? 1
                          : !yesterday.have() ? -1
                                              : compareNames(today, yesterday);
        if (order < 0) {
            ++changes.arrived;
            if (listName && !today.isBlob()) {
                QString name = QString::fromUtf8(today.bytes());
                if (listName(name))
                    changes.arrivedNames.push_back(std::move(name));
            }
            today.skipName();
        } else if (order > 0) {
            ++changes.left;
            if (listName && !yesterday.isBlob()) {
                QString name = QString::fromUtf8(yesterday.bytes());
                if (listName(name))
                    changes.leftNames.push_back(std::move(name));
            }
            yesterday.skipName();
        } else {
            today.skipName();
            yesterday.skipName();
        }
    }
    return changes;
}

bool rankingHasName(Database& db, Day day, const QString& plieur) {
    Statement select = db.prepare(
        QStringLiteral("SELECT 1 FROM %1 WHERE plieur = ?1 LIMIT 1").arg(rankingTable(day)));
    select.bind(1, plieur);
    return select.step();
}

void rollOverRankings(Database& db, RankingOrder order) {
    db.exec(QStringLiteral("DELETE FROM vemo_hier"));
    if (storedInOrder(db, order)) {
        // Copied as they lie, index entries included: the engine moves whole records without
        // decoding them, nor sorting the indexes again.
        db.exec(QStringLiteral("INSERT INTO vemo_hier SELECT * FROM vemo_jour"));
    } else {
        // Row by row in order, the indexes built once at the end.
        IndexesSetAside indexes(db, BulkTable::YesterdayRanking);
        db.exec(QStringLiteral("INSERT INTO vemo_hier (pos, plieur, folding, points, WU, "
                               "\"qv-ref\", date) SELECT pos, plieur, folding, points, WU, "
                               "\"qv-ref\", date FROM vemo_jour %1")
                    .arg(orderClause(order)));
        indexes.rebuild();
    }
    writeDayDate(db, Day::Yesterday, readDayDate(db, Day::Today));
    db.exec(QStringLiteral("DELETE FROM vemo_jour"));
}

void keepPreviousDayAside(Database& db) {
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.vemo_hier_garde"));
    db.exec(QStringLiteral("CREATE TEMP TABLE vemo_hier_garde AS SELECT pos, plieur, folding, "
                           "points, WU, \"qv-ref\", date FROM vemo_hier ORDER BY rowid"));
}

void restorePreviousDay(Database& db, const QString& date) {
    db.exec(QStringLiteral("DELETE FROM vemo_hier"));
    {
        IndexesSetAside indexes(db, BulkTable::YesterdayRanking);
        db.exec(QStringLiteral("INSERT INTO vemo_hier (pos, plieur, folding, points, WU, "
                               "\"qv-ref\", date) SELECT pos, plieur, folding, points, WU, "
                               "\"qv-ref\", date FROM temp.vemo_hier_garde ORDER BY rowid"));
        indexes.rebuild();
    }
    db.exec(QStringLiteral("DROP TABLE temp.vemo_hier_garde"));
    writeDayDate(db, Day::Yesterday, date);
}

namespace {

void bindTodayRow(Statement& insert, int first, const TodayRankingWriter::Row& row) {
    insert.bind(first, row.pos)
        .bind(first + 1, row.plieur)
        .bind(first + 2, row.folding)
        .bind(first + 3, row.points)
        .bind(first + 4, row.wu)
        .bind(first + 5, row.qvRef);
}

} // namespace

TodayRankingWriter::TodayRankingWriter(Database& db)
    : m_rows(db,
             QStringLiteral("INSERT INTO vemo_jour (pos, plieur, folding, points, WU, "
                            "\"qv-ref\")"),
             6, bindTodayRow) {}

void TodayRankingWriter::add(qint64 pos, const QString& plieur, qint64 folding,
                             const QString& points, const QString& wu, const QString& qvRef,
                             qint64 line) {
    m_rows.add(Row{line, pos, plieur, folding, points, wu, qvRef});
}

qint64 countTodayRowsWithQvRef(Database& db, const QString& qvRef) {
    Statement count =
        db.prepare(QStringLiteral("SELECT count(*) FROM vemo_jour WHERE \"qv-ref\" = ?1"));
    count.bind(1, qvRef);
    count.step();
    return count.int64(0);
}

qint64 setTodayQvRefByName(Database& db, const QString& plieur, const QString& qvRef) {
    Statement update =
        db.prepare(QStringLiteral("UPDATE vemo_jour SET \"qv-ref\" = ?1 WHERE plieur = ?2"));
    update.bind(1, qvRef).bind(2, plieur).run();
    return db.changes();
}

} // namespace vemo
