#pragma once

#include "store/database.h"
#include "store/database_lock.h"

#include <QString>
#include <memory>

namespace vemo {

// The one way a base is opened to be written, by the window and by every headless command,
// always in this order: the lock taken, the base opened, then its tables and register keys
// brought up to date where it can be written. A base that cannot be written is still opened
// (to be read): where the lock file cannot be written, neither can anything else.
class WritableBase {
public:
    explicit WritableBase(const QString& path);
    WritableBase(const WritableBase&) = delete;
    WritableBase& operator=(const WritableBase&) = delete;

    // The lock, then the base. False with problem() set, the lock refused (lockRefused()) or
    // the base not opened.
    bool open();
    // The tables and register keys brought up to date, when the base can be written. False
    // with problem() set.
    bool upgrade();
    // open() then upgrade(), for a command run without any window: null when either fails,
    // the French reason then on standard error.
    Database* openForCommand();

    Database* database() const { return m_db.get(); }
    // Why this user cannot change the base; empty when it can be written.
    const QString& readOnlyProblem() const { return m_readOnly; }
    // The French message of the step that failed.
    const QString& problem() const { return m_problem; }
    bool lockRefused() const { return m_lockRefused; }

private:
    QString m_path;
    DatabaseLock m_lock;
    std::unique_ptr<Database> m_db; // closed before the lock is let go
    QString m_readOnly;
    QString m_problem;
    bool m_lockRefused = false;
};

} // namespace vemo
