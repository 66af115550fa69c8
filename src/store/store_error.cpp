#include "store/store_error.h"

namespace vemo {

StoreError::StoreError(int code, const QString& text, const QString& context)
    : std::runtime_error(text.toStdString()), m_code(code), m_text(text), m_context(context) {}

QString StoreError::describe() const {
    return QStringLiteral("Erreur %1 : %2").arg(m_code).arg(m_text);
}

} // namespace vemo
