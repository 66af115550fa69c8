/*
 * Opens the base, then upgrades it, and prints the reason if either fails.
 */
#include "commands/headless_base.h"

#include "common/console_lines.h"

namespace vemo {

HeadlessBase::HeadlessBase(const QString& path) : m_base(path) {
    if (!m_base.open() || !m_base.upgrade())
        printLine(stderr, m_base.problem());
}

} // namespace vemo
