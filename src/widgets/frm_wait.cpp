#include "widgets/frm_wait.h"

#include "ui_frm_wait.h"
#include "widgets/design_font.h"
#include "widgets/window_place.h"

namespace vemo {

FrmWait::FrmWait(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint), m_ui(std::make_unique<Ui::FrmWait>()) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    setFixedSize(size());
}

FrmWait::~FrmWait() = default;

void FrmWait::start(const QString& message) {
    m_ui->tbl->setText(message);
    m_ui->nb_load->setText(QStringLiteral("0"));
    if (!isVisible()) {
        centreWindow(this);
        show();
    }
    raise();
    repaint();
}

void FrmWait::setCount(qint64 count, bool final) {
    m_ui->nb_load->setText(QString::number(count));
    if (final || m_throttle.due())
        repaint();
}

QString FrmWait::message() const {
    return m_ui->tbl->text();
}
QString FrmWait::count() const {
    return m_ui->nb_load->text();
}

} // namespace vemo
