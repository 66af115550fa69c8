#pragma once

#include "common/progress_throttle.h"
#include "import/import_run.h"

#include <QWidget>
#include <memory>

namespace Ui {
class FrmWaitMaj;
}

namespace vemo {

// The wait window of an import: both phases announced at once, one counter that counts the
// copied rows and then, from 0 again, the loaded lines, and a bar for the share of the file
// read.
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
    // Follows the reading of the file by its bytes, on the bar below the counter; the other
    // windows paint about every 30 ms, and always when final is set. A total of 0 (unknown)
    // leaves the bar alone.
    void reading(qint64 bytesRead, qint64 totalBytes, bool final = false);
    // The bar's share, from 0 to kReadSteps.
    int readShare() const;
    static constexpr int kReadSteps = 1000;

private:
    std::unique_ptr<Ui::FrmWaitMaj> m_ui;
    ProgressThrottle m_throttle;
    ProgressThrottle m_readThrottle;
    ImportStage m_stage = ImportStage::Copy;
};

} // namespace vemo
