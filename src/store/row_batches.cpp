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

bool transactionStands(Database& db) {
    return sqlite3_get_autocommit(db.handle()) == 0;
}

} // namespace vemo
