#include "import/gui/frm_wait_maj.h"

#include "ui_frm_wait_maj.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

namespace vemo {

FrmWaitMaj::FrmWaitMaj(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::FrmWaitMaj>()) {
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowIcon(style()->standardIcon(QStyle::SP_BrowserReload));
}

FrmWaitMaj::~FrmWaitMaj() = default;

void FrmWaitMaj::start() {
    m_stage = ImportStage::Copy;
    m_ui->copié->setText(QStringLiteral("0"));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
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

QString FrmWaitMaj::count() const {
    return m_ui->copié->text();
}

} // namespace vemo
