#include "commands/writable_base.h"

#include "common/console_lines.h"
#include "register/register_key_upgrade.h"
#include "store/open_failure.h"
#include "store/schema_upgrade.h"
#include "store/store_error.h"
#include "store/write_access.h"

#include <cstdio>

namespace vemo {

WritableBase::WritableBase(const QString& path) : m_path(path), m_lock(path) {}

bool WritableBase::open() {
    m_readOnly = writeAccessProblem(m_path);
    // Where the lock file cannot be written, neither can the engine's journal: the base is
    // opened all the same and the engine refuses its first write, which says what is
    // protected.
    if (!m_lock.acquire() && (m_lock.heldByAnother() || m_readOnly.isEmpty())) {
        m_lockRefused = true;
        m_problem = m_lock.failureMessage();
        return false;
    }
    try {
        m_db = Database::open(m_path);
    } catch (const StoreError& error) {
        m_problem = describeOpenFailure(m_path, error);
        return false;
    }
    return true;
}

bool WritableBase::upgrade() {
    if (!m_db || !m_readOnly.isEmpty())
        return m_db != nullptr;
    try {
        upgradeSchema(*m_db);
        upgradeRegisterKeys(*m_db);
    } catch (const StoreError& error) {
        m_problem = describeOpenFailure(m_path, error);
        return false;
    }
    return true;
}

Database* WritableBase::openForCommand() {
    if (open() && upgrade())
        return m_db.get();
    printLine(stderr, m_problem);
    return nullptr;
}

} // namespace vemo
