#pragma once

#include "store/store_error.h"

#include <QString>
#include <functional>

namespace vemo {

// Rows go into a table by whole batches: one statement for many rows costs the engine about
// half as much per row as a statement each.
constexpr int kRowsPerBatch = 16;

// head ("INSERT INTO t (a, b)") followed by rows groups of columns parameters.
QString batchedInsertSql(const QString& head, int columns, int rows);

// A row the engine refused, with the line of the file it came from.
class RowRefused : public StoreError {
public:
    RowRefused(const StoreError& error, qint64 line) : StoreError(error), m_line(line) {}
    qint64 line() const { return m_line; }

private:
    qint64 m_line;
};

class Database;

// Runs a batch written by writeBatch(); when the engine refuses it and the transaction still
// stands, the batch's rows are written again one by one through writeOne(r), so that the row
// refused is known: its line, lineOf(r), goes with the error. The refused statement left
// nothing behind.
void runBatch(Database& db, size_t rows, const std::function<void()>& writeBatch,
              const std::function<void(size_t row)>& writeOne,
              const std::function<qint64(size_t row)>& lineOf);

} // namespace vemo
