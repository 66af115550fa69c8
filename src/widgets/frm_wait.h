#pragma once

#include "common/progress_throttle.h"

#include <QWidget>
#include <memory>

namespace Ui {
class FrmWait;
}

namespace vemo {

// The small window with a running row counter shown while a grid loads.
class FrmWait : public QWidget {
    Q_OBJECT
public:
    explicit FrmWait(QWidget* parent = nullptr);
    ~FrmWait() override;

    // Shows the window with its message and the counter at "0".
    void start(const QString& message);
    // Writes the counter; repaints only every 30 ms or so unless final is set.
    void setCount(qint64 count, bool final = false);
    QString message() const;
    QString count() const;

private:
    std::unique_ptr<Ui::FrmWait> m_ui;
    ProgressThrottle m_throttle;
};

} // namespace vemo
