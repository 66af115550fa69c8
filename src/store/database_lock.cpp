#include "store/database_lock.h"

#include <QDir>

namespace vemo {

DatabaseLock::DatabaseLock(const QString& databasePath) : m_lock(lockPathFor(databasePath)) {
    // Never treat a live holder's lock as stale because of its age alone.
    m_lock.setStaleLockTime(0);
}

bool DatabaseLock::acquire() {
    // tryLock() itself discards a lock whose process is no longer running.
    return m_lock.tryLock(0);
}

QString DatabaseLock::lockPathFor(const QString& databasePath) {
    return databasePath + QStringLiteral(".verrou");
}

QString DatabaseLock::busyMessage(const QString& databasePath) {
    return QStringLiteral("La base de données\n%1\nest déjà utilisée par un autre vemo.\n"
                          "Fermez-le avant d'en lancer un autre.")
        .arg(QDir::toNativeSeparators(databasePath));
}

} // namespace vemo
