#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vemo {

class Database;

// A prepared statement. Values always go in through bind(), never pasted into the SQL.
class Statement {
public:
    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as in SQLite.
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, int value) { return bind(index, static_cast<qint64>(value)); }
    Statement& bind(int index, double value);
    Statement& bindNull(int index);
    Statement& bindBlob(int index, QByteArrayView bytes);

    // Steps once: true while a row is available.
    bool step();
    // Steps to the end, for statements that return no row.
    void run();
    // Makes the statement ready to run again with new bindings.
    void reset();

    // Columns are numbered from 0. A NULL reads as empty text or 0.
    QString text(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    bool isNull(int column) const;
    // A BLOB's bytes, valid until the next step() or reset().
    QByteArrayView blob(int column) const;
    int columnCount() const;

private:
    Database* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    // The UTF-8 of each bound text, kept until it is bound again: the engine reads it in
    // place instead of taking a copy of its own.
    std::vector<QByteArray> m_texts;
};

// A text column's UTF-8 exactly as stored: a U+FEFF at its start is a character of the value,
// not a byte-order mark to drop (as QString::fromUtf8() would).
QString textFromUtf8(const char* data, qsizetype size);

// The open database file. One per program run; every window and the import share it.
class Database {
public:
    // Opens an existing file for reading and writing and checks that it holds vemo's tables.
    // Throws StoreError (with an engine number) when the file is missing, is not a database,
    // or lacks a table.
    static std::unique_ptr<Database> open(const QString& path);

    // Checks, without writing anything, that path is a whole database with vemo's tables (the
    // template a package delivers). Throws StoreError when it is missing, empty, cut short,
    // not a database or another program's.
    static void checkTemplate(const QString& path);

    // Writes a fresh delivered database at path; fails when a file is already there.
    static void createFresh(const QString& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_handle; }

    // Runs SQL that takes no parameter (schema, transaction control).
    void exec(const QString& sql);
    Statement prepare(const QString& sql) { return Statement(*this, sql); }
    qint64 changes() const;

    // Throws a StoreError built from the engine's last error.
    [[noreturn]] void raise(int code, const QString& context = {}) const;

private:
    explicit Database(const QString& path);
    // Opens the file with the engine's flags and the settings every connection runs with.
    void connect(int flags, const QString& context);
    QString m_path;
    sqlite3* m_handle = nullptr;
};

// One write transaction. Rolled back unless commit() is reached, so a failed action
// leaves the database as it was.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace vemo
