#include "widgets/busy_state.h"

namespace vemo {

BusyState& BusyState::instance() {
    static BusyState state;
    return state;
}

void BusyState::whenIdle(QObject* context, std::function<void()> work) {
    if (!busy()) {
        work();
        return;
    }
    // While busy, the next change is the end of the work; but work run at that end may start
    // some of its own (a window that loads as it opens), so look again before running.
    connect(
        this, &BusyState::busyChanged, context,
        [this, context, work = std::move(work)](bool) { whenIdle(context, work); },
        Qt::SingleShotConnection);
}

void BusyState::enter() {
    if (m_depth++ == 0)
        emit busyChanged(true);
}

void BusyState::leave() {
    if (--m_depth == 0)
        emit busyChanged(false);
}

} // namespace vemo
