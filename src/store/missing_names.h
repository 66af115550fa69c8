#pragma once

#include "store/database.h"
#include "store/row_batches.h"

#include <QString>
#include <vector>

namespace vemo {

// One row of missing: a name of the day's list that the register lacks.
struct MissingRecord {
    QString plieur;
    qint64 folding = 0;
};

inline const QString kDummyMissingName = QStringLiteral("dummy");

// The records after the first row (the dummy row), in storage order.
std::vector<MissingRecord> readMissingNames(Database& db);
// Every row, the dummy row included.
qint64 countMissingRows(Database& db);
// Keeps the first row when it is exactly "dummy" and deletes every other row; a table left
// empty gets its dummy row back.
void clearMissingNames(Database& db);
// Deletes that name's records; returns how many.
qint64 deleteMissingByName(Database& db, const QString& plieur);

// The day's missing names, written by batches: finish() writes those still held, before the
// table is read or its index built.
class MissingNameWriter {
public:
    explicit MissingNameWriter(Database& db);
    // line: the file's line the name comes from, named when the engine refuses it
    // (RowRefused).
    void add(const QString& plieur, qint64 folding, qint64 line = 0);
    void finish() { m_rows.finish(); }

    struct Row {
        qint64 line;
        QString plieur;
        qint64 folding;
    };

private:
    BatchedInsert<Row> m_rows;
};

} // namespace vemo
