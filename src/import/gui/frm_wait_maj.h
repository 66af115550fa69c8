#pragma once

#include "import/import_run.h"
#include "widgets/progress_throttle.h"

#include <QWidget>
#include <memory>

namespace Ui {
class FrmWaitMaj;
}

namespace vemo {

// The wait window of an import: both phases announced at once, and one counter that counts
// the copied rows and then, from 0 again, the loaded lines.
class FrmWaitMaj : public QWidget {
    Q_OBJECT
public:
    explicit FrmWaitMaj(QWidget* parent = nullptr);
    ~FrmWaitMaj() override;

    // Shows the window, centred on the screen, with the counter at "0".
    void start();
    // Follows the run: the counter is written and repainted about every 30 ms, and always
    // when final is set, so the last count shown is exact.
    void progress(ImportStage stage, qint64 done, bool final = false);
    QString count() const;

private:
    std::unique_ptr<Ui::FrmWaitMaj> m_ui;
    ProgressThrottle m_throttle;
    ImportStage m_stage = ImportStage::Copy;
};

} // namespace vemo
