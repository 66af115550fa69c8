#include "store/store_error.h"

#include <sqlite3.h>

namespace vemo {

StoreError::StoreError(int code, const QString& text, const QString& context)
    : std::runtime_error(text.toStdString()), m_code(code), m_text(text), m_context(context) {}

QString StoreError::describe() const {
    return QStringLiteral("Erreur %1 : %2").arg(m_code).arg(m_text);
}

MissingColumnError::MissingColumnError(const QString& table, const QString& column)
    // The engine's own words for a column that is not there.
    : StoreError(SQLITE_ERROR, QStringLiteral("no such column: %1.%2").arg(table, column),
                 QStringLiteral("column")),
      m_table(table), m_column(column) {}

} // namespace vemo
