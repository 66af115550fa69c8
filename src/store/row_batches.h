#pragma once

#include "store/database.h"
#include "store/store_error.h"

#include <QString>
#include <QtGlobal>
#include <exception>
#include <utility>
#include <vector>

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

// Whether the caller's transaction still stands after the engine refused a statement (a full
// disk may end it whole).
bool transactionStands(Database& db);

// The rows of one table, written kRowsPerBatch to a statement; finish() writes those still
// held, before the table is read. bind(statement, first, row) binds a row's columns from
// parameter first on. When the engine refuses a batch, its rows are written again one by one
// (the refused statement left nothing behind), so that the row refused is named by its line
// (Row::line) in a RowRefused.
template <typename Row> class BatchedInsert {
public:
    using Bind = void (*)(Statement& insert, int first, const Row& row);

    // Rows left when no error is on its way were never written: finish() was forgotten, and
    // the program stops rather than lose them without a word.
    ~BatchedInsert() {
        if (!m_pending.empty() && std::uncaught_exceptions() == 0)
            qFatal("BatchedInsert: %zu rows left unwritten (finish() not called)",
                   m_pending.size());
    }
    BatchedInsert(const BatchedInsert&) = delete;
    BatchedInsert& operator=(const BatchedInsert&) = delete;

    BatchedInsert(Database& db, const QString& head, int columns, Bind bind)
        : m_db(db), m_columns(columns), m_bind(bind), m_one(db, batchedInsertSql(head, columns, 1)),
          m_batch(db, batchedInsertSql(head, columns, kRowsPerBatch)) {
        m_pending.reserve(kRowsPerBatch);
    }

    void add(Row row) {
        m_pending.push_back(std::move(row));
        if (m_pending.size() < size_t(kRowsPerBatch))
            return;
        try {
            write(m_batch, 0, m_pending.size());
        } catch (const StoreError& error) {
            if (!transactionStands(m_db))
                throw RowRefused(error, m_pending.front().line);
            writeOneByOne();
        }
        m_pending.clear();
    }

    void finish() {
        writeOneByOne();
        m_pending.clear();
    }

private:
    void write(Statement& insert, size_t from, size_t count) {
        insert.reset();
        for (size_t r = 0; r < count; ++r)
            m_bind(insert, int(r) * m_columns + 1, m_pending[from + r]);
        insert.run();
    }

    void writeOneByOne() {
        for (size_t r = 0; r < m_pending.size(); ++r) {
            try {
                write(m_one, r, 1);
            } catch (const StoreError& error) {
                throw RowRefused(error, m_pending[r].line);
            }
        }
    }

    Database& m_db;
    int m_columns;
    Bind m_bind;
    Statement m_one;
    Statement m_batch;
    std::vector<Row> m_pending;
};

} // namespace vemo
