#include "store/database_lock.h"

#include <QDir>

namespace vemo {

DatabaseLock::DatabaseLock(const QString& databasePath)
    : m_databasePath(databasePath), m_lock(lockPathFor(databasePath)) {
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

QString DatabaseLock::failureMessage() const {
    if (m_lock.error() == QLockFile::LockFailedError)
        return busyMessage(m_databasePath);
    return QStringLiteral("Impossible de créer le fichier de verrou\n%1\n"
                          "à côté de la base de données : le dossier doit être accessible en "
                          "écriture.")
        .arg(QDir::toNativeSeparators(lockPathFor(m_databasePath)));
}

} // namespace vemo
