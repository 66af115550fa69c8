#pragma once

#include "commands/writable_base.h"

#include <QString>

namespace vemo {

// The base a headless command writes to, held for the command's run, opened the one way
// (writable_base.h). When that fails, the French reason is already on standard error and
// database() is null.
class HeadlessBase {
public:
    explicit HeadlessBase(const QString& path);
    HeadlessBase(const HeadlessBase&) = delete;
    HeadlessBase& operator=(const HeadlessBase&) = delete;

    Database* database() const { return m_base.problem().isEmpty() ? m_base.database() : nullptr; }

private:
    WritableBase m_base;
};

} // namespace vemo
