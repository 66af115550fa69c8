#include "store/progression_queries.h"

#include "store/database.h"

#include <QStringDecoder>
#include <QVarLengthArray>
#include <sqlite3.h>

namespace vemo {

namespace {

// Decodes a column's UTF-8 into a buffer kept from one row to the next.
class ColumnText {
public:
    QStringView read(sqlite3_stmt* stmt, int column) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        if (!bytes || size == 0)
            return QStringView();
        m_buffer.resize(m_decoder.requiredSpace(size));
        m_decoder.resetState();
        QChar* end = m_decoder.appendToBuffer(m_buffer.data(), QByteArrayView(bytes, size));
        return QStringView(m_buffer.data(), end - m_buffer.data());
    }

private:
    // A U+FEFF at the start of a value is kept, as Statement::text() keeps it.
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
    QVarLengthArray<QChar, 64> m_buffer;
};

QString columnString(sqlite3_stmt* stmt, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return bytes ? textFromUtf8(bytes, sqlite3_column_bytes(stmt, column)) : QString();
}

class RawStatement {
public:
    RawStatement(Database& db, const char* sql) : m_db(db) {
        const int rc = sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            db.raise(rc, QString::fromUtf8(sql));
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_db.raise(rc, QString::fromUtf8(sqlite3_sql(m_stmt)));
        return false;
    }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    Database& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace

void scanRanking(Database& db, Day day, bool withQvRef,
                 const std::function<void(const RankingScanRow&)>& visit) {
    RawStatement select(
        db, day == Day::Today
                ? "SELECT pos, plieur, points, WU, \"qv-ref\" FROM vemo_jour ORDER BY rowid"
                : "SELECT pos, plieur, points, WU, \"qv-ref\" FROM vemo_hier ORDER BY rowid");
    ColumnText points;
    ColumnText wu;
    RankingScanRow row;
    while (select.step()) {
        sqlite3_stmt* stmt = select.get();
        row.pos = sqlite3_column_int64(stmt, 0);
        row.plieur = columnString(stmt, 1);
        row.points = points.read(stmt, 2);
        row.wu = wu.read(stmt, 3);
        if (withQvRef)
            row.qvRef = columnString(stmt, 4);
        visit(row);
    }
}

ReadSnapshot::ReadSnapshot(Database& db)
    : m_db(db), m_own(sqlite3_get_autocommit(db.handle()) != 0) {
    if (m_own)
        m_db.exec(QStringLiteral("BEGIN"));
}

ReadSnapshot::~ReadSnapshot() {
    if (m_own)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace vemo
