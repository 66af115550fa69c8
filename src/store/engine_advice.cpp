#include "store/engine_advice.h"

#include <sqlite3.h>

namespace vemo {

QString engineAdvice(int code) {
    // Extended codes carry the primary one in their low byte.
    switch (code & 0xFF) {
    case SQLITE_READONLY:
        return QStringLiteral("La base de données est en lecture seule : le fichier ou son dossier "
                              "est protégé en écriture.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("La base de données est occupée par un autre programme : réessayez "
                              "quand il l'aura libérée.");
    case SQLITE_FULL:
        return QStringLiteral("Le disque est plein : libérez de la place, puis recommencez.");
    case SQLITE_IOERR:
        return QStringLiteral("Le disque a refusé une lecture ou une écriture.");
    case SQLITE_CORRUPT:
        return QStringLiteral("Le fichier de la base de données est endommagé.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Le fichier de la base de données, ou son journal, ne peut pas être "
                              "ouvert.");
    default:
        break;
    }
    return QString();
}

QString describeWithAdvice(const StoreError& error) {
    const QString advice = engineAdvice(error.code());
    return advice.isEmpty() ? error.describe() : error.describe() + QLatin1Char('\n') + advice;
}

} // namespace vemo
