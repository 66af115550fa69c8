#include "store/missing_names.h"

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
    Statement del = db.prepare(
        QStringLiteral("DELETE FROM missing WHERE rowid <> (SELECT min(rowid) FROM missing) "
                       "OR plieur IS NOT ?1 COLLATE BINARY"));
    del.bind(1, kDummyMissingName).run();
    // The folder window always steps over the first row: put the dummy row back when the
    // table had lost it, so that no missing name is ever hidden.
    if (countMissingRows(db) == 0) {
        Statement insert =
            db.prepare(QStringLiteral("INSERT INTO missing (plieur, folding) VALUES (?1, 0)"));
        insert.bind(1, kDummyMissingName).run();
    }
}

qint64 deleteMissingByName(Database& db, const QString& plieur) {
    Statement del = db.prepare(QStringLiteral(
        "DELETE FROM missing WHERE plieur = ?1 AND rowid <> (SELECT min(rowid) FROM missing)"));
    del.bind(1, plieur).run();
    return db.changes();
}

MissingNameWriter::MissingNameWriter(Database& db)
    : m_insert(db, QStringLiteral("INSERT INTO missing (plieur, folding) VALUES (?1, ?2)")) {}

void MissingNameWriter::add(const QString& plieur, qint64 folding) {
    m_insert.reset();
    m_insert.bind(1, plieur).bind(2, folding);
    m_insert.run();
}

} // namespace vemo
