#include "commands/headless_base.h"

#include "common/console_lines.h"
#include "register/register_key_upgrade.h"
#include "store/open_failure.h"
#include "store/schema_upgrade.h"
#include "store/store_error.h"
#include "store/write_access.h"

namespace vemo {

HeadlessBase::HeadlessBase(const QString& path) : m_lock(path) {
    // Where the lock file cannot be written, neither can the engine's journal: the command
    // goes on and the engine refuses its first write, which reports what is protected.
    if (!m_lock.acquire() && (m_lock.heldByAnother() || writeAccessProblem(path).isEmpty())) {
        printLine(stderr, m_lock.failureMessage());
        return;
    }
    try {
        std::unique_ptr<Database> db = Database::open(path);
        if (writeAccessProblem(path).isEmpty()) {
            upgradeSchema(*db);
            upgradeRegisterKeys(*db);
        }
        m_db = std::move(db);
    } catch (const StoreError& error) {
        printLine(stderr, describeOpenFailure(path, error));
    }
}

} // namespace vemo
