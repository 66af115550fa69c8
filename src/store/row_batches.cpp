#include "store/row_batches.h"

#include "store/database.h"

#include <sqlite3.h>

namespace vemo {

QString batchedInsertSql(const QString& head, int columns, int rows) {
    QString group = QStringLiteral("(");
    for (int c = 0; c < columns; ++c)
        group += c == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    group += QLatin1Char(')');
    QString sql = head + QStringLiteral(" VALUES ");
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            sql += QLatin1Char(',');
        sql += group;
    }
    return sql;
}

void runBatch(Database& db, size_t rows, const std::function<void()>& writeBatch,
              const std::function<void(size_t row)>& writeOne,
              const std::function<qint64(size_t row)>& lineOf) {
    try {
        writeBatch();
        return;
    } catch (const StoreError& error) {
        // The engine may have ended the whole transaction (a full disk): nothing to retry in.
        if (rows == 0 || sqlite3_get_autocommit(db.handle()))
            throw RowRefused(error, rows > 0 ? lineOf(0) : 0);
    }
    for (size_t r = 0; r < rows; ++r) {
        try {
            writeOne(r);
        } catch (const StoreError& error) {
            throw RowRefused(error, lineOf(r));
        }
    }
}

} // namespace vemo
