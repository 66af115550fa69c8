#pragma once

#include "store/database.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

// One day of the history: its calendar day and where its rows are.
struct HistoryDay {
    qint64 num = 0;      // the day's own number, which its rows carry
    QDate day;           // the listing's calendar day
    qint64 firstRow = 0; // the rows of a day are one run of row numbers
    qint64 rowCount = 0;
    qint64 points = 0; // the points of its rows added up (rows without a number left out)
};

// One member's row of a day, as the figures read it.
struct HistoryRow {
    qint64 pos = 0;
    quint32 name = 0;             // the name's number in the history
    std::optional<qint64> points; // none when the listing's text was not a number
};

// Every day of the history, oldest first; none when the database predates the history.
std::vector<HistoryDay> readHistoryDays(Database& db);

// A day's rows in the order they were written (the order of the day's list).
std::vector<HistoryRow> readHistoryRows(Database& db, const HistoryDay& day);
// The name number of each of a day's rows, in row order, read in one go.
std::vector<quint32> readHistoryDayNames(Database& db, const HistoryDay& day);
// One row by its row number (a day's firstRow plus its place in the day); none if absent.
std::optional<HistoryRow> readHistoryRow(Database& db, qint64 rowNumber);

// The row numbers of every row of the history whose points are not a number, in order; found
// through the index of those rows alone, so that the many rows with a number are never read.
std::vector<qint64> readHistoryRowsWithoutPoints(Database& db);
// The points of rows by row number, one prepared statement for them all; none for a row that
// has no number (or is absent).
std::vector<std::optional<qint64>> readHistoryPoints(Database& db,
                                                     const std::vector<qint64>& rowNumbers);

// Today's ranking's register number ("qv-ref") by history name number, as the name's first
// row there holds it: refs[n] for the name numbered n (empty for a name not in today's ranking;
// the vector has nameCount entries). The engine matches the names through the history's own
// index of names, which costs far less than hashing every name of a large team.
std::vector<QString> readTodayQvRefsByName(Database& db, size_t nameCount);

// The names of the history by number: names[n] is the name numbered n (empty for a number
// that no name has).
std::vector<QString> readHistoryNames(Database& db);
// The number of a name exactly as written; none when the history never had it.
std::optional<quint32> historyNameNumber(Database& db, const QString& plieur);

// How writing a day went.
struct HistoryDayWritten {
    qint64 rows = 0;
    bool replaced = false; // that calendar day was already in the history
};

// Writes one day into the history, row by row as the import streams them, inside the
// caller's transaction (adding the history's tables first to a database that predates them).
// The day's date is often known only once its list has been read, so it is given at the end:
// finish() then replaces any earlier import of that calendar day. Rows written without a
// finish() belong to no day: no reader sees them, discard() or the next writer takes them out.
class HistoryDayWriter {
public:
    explicit HistoryDayWriter(Database& db);
    HistoryDayWriter(const HistoryDayWriter&) = delete;
    HistoryDayWriter& operator=(const HistoryDayWriter&) = delete;

    void add(qint64 pos, const QString& plieur, qint64 folding, std::optional<qint64> points,
             std::optional<qint64> wu);
    // day must be a valid date.
    HistoryDayWritten finish(const QDate& day);
    // Takes the rows written so far out again (a day whose date is unknown).
    void discard();

private:
    struct PendingRow {
        qint64 pos;
        quint32 name;
        qint64 folding;
        std::optional<qint64> points;
        std::optional<qint64> wu;
    };
    // A row whose name is not looked up yet: names are found by batches, one statement for
    // many names.
    struct UnresolvedRow {
        QString plieur;
        PendingRow row; // its name number still to come
    };
    // Finds or numbers the names of the rows added since the last call, in their order, and
    // hands the rows on.
    void resolveNames();
    void addRow(const PendingRow& row);
    // Writes the rows added since the last flush: a whole batch in one statement.
    void flush();
    void insertRows(Statement& insert, size_t from, size_t count);

    Database& m_db;
    qint64 m_dayNum = 0;
    qint64 m_firstRow = 0;
    qint64 m_rows = 0;
    qint64 m_points = 0;
    quint32 m_firstNewName = 0;
    quint32 m_nextName = 0;
    QByteArray m_dayNames;                   // the day's name numbers, 4 bytes each, little-endian
    std::vector<UnresolvedRow> m_unresolved; // added, their names not looked up yet
    std::vector<PendingRow> m_pending;       // named, not yet written
    qint64 m_flushed = 0;                    // rows of the day written
    Statement m_insertRow;
    Statement m_insertRows;
    Statement m_findName;
    Statement m_insertName;
};

// Removes the days older than the latest day minus daysKept calendar days (the day exactly
// daysKept days before the latest stays, so a 7-day figure survives with 7 days kept), inside
// the caller's transaction; nothing when daysKept is 0 or less. Returns how many days went.
int pruneHistory(Database& db, int daysKept);

} // namespace vemo
