#include "import/gui/frm_wait_maj.h"

#include "ui_frm_wait_maj.h"
#include "widgets/window_place.h"

#include <QApplication>
#include <QStyle>

namespace vemo {

FrmWaitMaj::FrmWaitMaj(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::FrmWaitMaj>()) {
    m_ui->setupUi(this);
    setFixedSize(size());
    m_ui->lecture->setRange(0, kReadSteps);
    setWindowIcon(style()->standardIcon(QStyle::SP_BrowserReload));
}

FrmWaitMaj::~FrmWaitMaj() = default;

void FrmWaitMaj::start() {
    m_stage = ImportStage::Copy;
    m_ui->copié->setText(QStringLiteral("0"));
    m_ui->lecture->setValue(0);
    centreWindow(this);
    show();
    raise();
    repaint();
}

void FrmWaitMaj::progress(ImportStage stage, qint64 done, bool final) {
    // The copy is counted once, as a whole: its count is always shown.
    const bool show = final || stage == ImportStage::Copy || stage != m_stage || m_throttle.due();
    m_stage = stage;
    if (!show)
        return;
    m_ui->copié->setText(QString::number(done));
    repaint();
    // Keep the windows painting; the commands stay held off while the import is busy.
    QApplication::processEvents();
}

void FrmWaitMaj::reading(qint64 bytesRead, qint64 totalBytes, bool final) {
    if (totalBytes <= 0)
        return;
    // The bar repaints itself only when its drawing changes: a few hundred times at most.
    const qint64 done = qBound<qint64>(0, bytesRead, totalBytes);
    m_ui->lecture->setValue(int(done * kReadSteps / totalBytes));
    if (final || m_readThrottle.due())
        QApplication::processEvents();
}

int FrmWaitMaj::readShare() const {
    return m_ui->lecture->value();
}

QString FrmWaitMaj::count() const {
    return m_ui->copié->text();
}

} // namespace vemo
