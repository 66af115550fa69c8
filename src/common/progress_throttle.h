#pragma once

#include <QElapsedTimer>

namespace vemo {

// Repainting a counter after every row would cost more than the work itself: this says when
// about 30 ms have passed since the last repaint. The caller still shows the exact final count.
class ProgressThrottle {
public:
    explicit ProgressThrottle(int intervalMs = 30) : m_intervalMs(intervalMs) { m_timer.start(); }

    bool due() {
        if (m_timer.elapsed() < m_intervalMs)
            return false;
        m_timer.restart();
        return true;
    }

private:
    QElapsedTimer m_timer;
    int m_intervalMs;
};

} // namespace vemo
