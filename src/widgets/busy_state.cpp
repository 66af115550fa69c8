#include "widgets/busy_state.h"

namespace vemo {

BusyState& BusyState::instance() {
    static BusyState state;
    return state;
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
