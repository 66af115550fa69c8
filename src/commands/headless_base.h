#pragma once

#include "store/database.h"
#include "store/database_lock.h"

#include <QString>
#include <memory>

namespace vemo {

// The base a headless command writes to, held for the command's run: the lock taken, the
// base opened, its tables and register keys brought up to date where it can be written. When
// that fails, the French reason is already on standard error and database() is null.
class HeadlessBase {
public:
    explicit HeadlessBase(const QString& path);
    HeadlessBase(const HeadlessBase&) = delete;
    HeadlessBase& operator=(const HeadlessBase&) = delete;

    Database* database() const { return m_db.get(); }

private:
    DatabaseLock m_lock;
    std::unique_ptr<Database> m_db;
};

} // namespace vemo
