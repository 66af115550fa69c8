#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace vemo {

// One program per database: a lock file beside the database, held for the program's life.
// It is named after the file the path leads to, so that two paths to one database (a
// symbolic link) share one lock. A lock left behind by a program that is no longer running
// is recognised as stale and taken over, whoever owns the file. The base file itself is locked
// too (the system keys that lock on the file, its device and inode, not on a name), so that a
// second name of the same file (a hard link) meets the same lock.
class DatabaseLock {
public:
    explicit DatabaseLock(const QString& databasePath);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;
    // False when another running program holds the database.
    bool acquire();

    static QString lockPathFor(const QString& databasePath);
    static QString busyMessage(const QString& databasePath);
    // After a failed acquire(): the busy message, or why the lock file could not be written.
    QString failureMessage() const;
    // After a failed acquire(): another running program holds the lock (rather than the lock
    // file being impossible to write).
    bool heldByAnother() const {
        return m_heldThroughFile || m_lock.error() == QLockFile::LockFailedError;
    }

private:
    bool lockIsStale();
    bool removeStaleLock();
    // False when another program holds the base file under another of its names.
    bool lockBaseFile();

    QString m_databasePath;
    QString m_lockPath;
    QLockFile m_lock;
    int m_baseFile = -1; // held open for the lock's life: closing it lets the lock go
    bool m_heldThroughFile = false;
};

} // namespace vemo
