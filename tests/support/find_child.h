#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace vemo::test {

// A window's control by its object name; null, with a warning naming it, when the window or
// the control is missing (the caller's check then fails).
template <typename T> T* child(QWidget* window, const char* name) {
    T* found = window ? window->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    if (!found)
        qWarning("no control %s", name);
    return found;
}

// Whether a window closed, or went: the pointer read once, as it may go between two reads.
template <typename W> bool closedOrGone(const QPointer<W>& window) {
    const W* shown = window.data();
    return !shown || !shown->isVisible();
}

} // namespace vemo::test
