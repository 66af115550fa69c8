#pragma once

#include <QObject>
#include <functional>

namespace vemo {

// Tells every window when a load or an import is working on the data, so that the commands
// that would touch the same data are held off meanwhile.
class BusyState : public QObject {
    Q_OBJECT
public:
    static BusyState& instance();
    bool busy() const { return m_depth > 0; }

    // Runs work now when nothing is busy, else once the work in progress ends (before anything
    // shown after it, such as the end-of-import message). Dropped if context goes first.
    void whenIdle(QObject* context, std::function<void()> work);

signals:
    void busyChanged(bool busy);

private:
    friend class BusyScope;
    void enter();
    void leave();
    int m_depth = 0;
};

// Marks the data busy for the scope's life.
class BusyScope {
public:
    BusyScope() { BusyState::instance().enter(); }
    ~BusyScope() { BusyState::instance().leave(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

} // namespace vemo
