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
    if (m_lock.tryLock(0))
        return true;
    // A program killed while it was writing its lock leaves a file that names no one, which
    // tryLock() never takes for stale. Such a file is removed only when no running program
    // holds the system's lock on it: its writer has gone.
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock.error() == QLockFile::LockFailedError &&
        !m_lock.getLockInfo(&pid, &host, &application) && m_lock.removeStaleLockFile())
        return m_lock.tryLock(0);
    return false;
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
