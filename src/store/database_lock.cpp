#include "store/database_lock.h"

#include "common/file_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemo {

namespace {

// Whether the program that wrote a lock as application still runs as process pid.
bool holderRuns(qint64 pid, const QString& application) {
    // A process of another user answers "not permitted": it runs all the same.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // A number given again to another program, as the system does in time. Where the
    // program cannot be told (a process of another user), it counts as the holder.
    const QFileInfo running(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString program = running.symLinkTarget();
    return program.isEmpty() || application.isEmpty() ||
           QFileInfo(program).fileName() == QFileInfo(application).fileName();
}

} // namespace

DatabaseLock::DatabaseLock(const QString& databasePath)
    : m_databasePath(databasePath), m_lockPath(lockPathFor(databasePath)), m_lock(m_lockPath) {
    // Never treat a live holder's lock as stale because of its age alone.
    m_lock.setStaleLockTime(0);
}

DatabaseLock::~DatabaseLock() {
    if (m_baseFile >= 0)
        ::close(m_baseFile);
}

bool DatabaseLock::acquire() {
    // tryLock() itself discards a stale lock, when it may write the file.
    bool locked = m_lock.tryLock(0);
    if (!locked && m_lock.error() == QLockFile::LockFailedError && lockIsStale() &&
        removeStaleLock())
        locked = m_lock.tryLock(0);
    if (!locked)
        return false;
    if (!lockBaseFile()) {
        m_lock.unlock();
        return false;
    }
    return true;
}

// flock() is the system's own lock on the open file: keyed on the file, whatever name it was
// opened by, and let go when its holder ends, however it ends. It is taken before the engine
// opens the base and kept until after the engine has closed it (the engine's own locks are of
// another kind, which closing a descriptor of the same file would let go). A base not made
// yet, or that cannot be opened, has nothing to hold: its lock file alone guards it.
bool DatabaseLock::lockBaseFile() {
    if (m_baseFile >= 0)
        return true;
    const QByteArray name = QFile::encodeName(m_databasePath);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        m_heldThroughFile = held;
        return !held;
    }
    m_baseFile = fd;
    return true;
}

// A lock is stale when it names a process of this machine that no longer runs, or names no
// one at all (a program killed while it was writing its lock). Either way only once no
// running program holds the system's lock on the file, as its writer does.
bool DatabaseLock::lockIsStale() {
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock.getLockInfo(&pid, &host, &application) && pid > 0) {
        if (host != QSysInfo::machineHostName())
            return false; // a program on another machine, which we cannot ask
        if (holderRuns(pid, application))
            return false;
    }
    return true;
}

// Removes the file while holding the system's lock on it, so that a writer that is still
// there keeps it. A file of another user can be removed without being writable: it is opened
// for reading only.
bool DatabaseLock::removeStaleLock() {
    const QByteArray name = QFile::encodeName(m_lockPath);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT; // gone already: try again
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Only the file we hold: another program may have put a new lock in its place.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            removed = ::unlink(name.constData()) == 0;
    }
    ::close(fd);
    return removed;
}

QString DatabaseLock::lockPathFor(const QString& databasePath) {
    return canonicalLocation(databasePath) + QStringLiteral(".verrou");
}

QString DatabaseLock::busyMessage(const QString& databasePath) {
    return QStringLiteral("La base de données\n%1\nest déjà utilisée par un autre vemo.\n"
                          "Fermez-le avant d'en lancer un autre.")
        .arg(QDir::toNativeSeparators(databasePath));
}

QString DatabaseLock::failureMessage() const {
    if (heldByAnother())
        return busyMessage(m_databasePath);
    return QStringLiteral("Impossible de créer le fichier de verrou\n%1\n"
                          "à côté de la base de données : le dossier doit être accessible en "
                          "écriture.")
        .arg(QDir::toNativeSeparators(m_lockPath));
}

} // namespace vemo
