#include "store/missing_names.h"
#include "store/row_batches.h"

#include <optional>

namespace vemo {

std::vector<MissingRecord> readMissingNames(Database& db) {
    Statement select = db.prepare(QStringLiteral(
        "SELECT plieur, folding FROM missing WHERE rowid > (SELECT min(rowid) FROM missing) "
        "ORDER BY rowid"));
    std::vector<MissingRecord> names;
    while (select.step())
        names.push_back(MissingRecord{select.text(0), select.int64(1)});
    return names;
}

qint64 countMissingRows(Database& db) {
    Statement count = db.prepare(QStringLiteral("SELECT count(*) FROM missing"));
    count.step();
    return count.int64(0);
}

void clearMissingNames(Database& db) {
    // The first row stays when it is the dummy one (the register window always steps over the
    // first row); every other row goes. The table is emptied in one step and that row put back
    // under its own number: deleting row by row costs the engine one step per name.
    std::optional<qint64> dummyRow;
    qint64 dummyFolding = 0;
    {
        Statement first = db.prepare(QStringLiteral(
            "SELECT rowid, folding FROM missing WHERE rowid = (SELECT min(rowid) FROM missing) "
            "AND plieur IS ?1 COLLATE BINARY"));
        first.bind(1, kDummyMissingName);
        if (first.step()) {
            dummyRow = first.int64(0);
            dummyFolding = first.int64(1);
        }
    }
    db.exec(QStringLiteral("DELETE FROM missing"));
    // Put back, or made when the table had lost it, so that no missing name is ever hidden.
    Statement insert = db.prepare(
        QStringLiteral("INSERT INTO missing (rowid, plieur, folding) VALUES (?1, ?2, ?3)"));
    if (dummyRow)
        insert.bind(1, *dummyRow);
    else
        insert.bindNull(1);
    insert.bind(2, kDummyMissingName).bind(3, dummyRow ? dummyFolding : 0).run();
}

qint64 deleteMissingByName(Database& db, const QString& plieur) {
    Statement del = db.prepare(QStringLiteral(
        "DELETE FROM missing WHERE plieur = ?1 AND rowid <> (SELECT min(rowid) FROM missing)"));
    del.bind(1, plieur).run();
    return db.changes();
}

namespace {

void bindMissingRow(Statement& insert, int first, const MissingNameWriter::Row& row) {
    insert.bind(first, row.plieur).bind(first + 1, row.folding);
}

} // namespace

MissingNameWriter::MissingNameWriter(Database& db)
    : m_rows(db, QStringLiteral("INSERT INTO missing (plieur, folding)"), 2, bindMissingRow) {}

void MissingNameWriter::add(const QString& plieur, qint64 folding, qint64 line) {
    m_rows.add(Row{line, plieur, folding});
}

} // namespace vemo
