#include "settings/gui/frm_parm.h"

#include "settings/settings_check.h"
#include "store/engine_advice.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "ui_frm_parm.h"
#include "widgets/busy_state.h"
#include "widgets/design_font.h"
#include "widgets/escape_closes.h"
#include "widgets/message_box.h"

#include <QGuiApplication>
#include <QScreen>

namespace vemo {

FrmParm::FrmParm(Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_db(db), m_ui(std::make_unique<Ui::FrmParm>()) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    m_ui->Label2->adjustSize(); // sized to its text
    setWindowIcon(QIcon(QStringLiteral(":/icons/parm.png")));
    setFixedSize(size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(m_ui->bt_ok, &QPushButton::clicked, this, &FrmParm::accept);
    closeOnEscape(this);
    connect(&BusyState::instance(), &BusyState::busyChanged, this, &FrmParm::updateCommands);
    updateCommands();
    load();
}

FrmParm::~FrmParm() = default;

void FrmParm::load() {
    const Settings settings = readSettings(m_db);
    m_ui->vemo_path->setText(settings.path);
    m_ui->vemo_lus->setText(QLocale().toString(settings.nbRec, 'g', 15));
}

void FrmParm::accept() {
    // A page load or an import reads the page size meanwhile: wait for it to end.
    if (BusyState::instance().busy())
        return;
    const QString path = m_ui->vemo_path->text();
    const SettingsCheck check = checkSettings(m_ui->vemo_lus->text(), path);
    if (!check.refusal.isEmpty()) {
        showMessage(this, check.refusal, MessageIcon::Warning);
        return;
    }
    try {
        writeSettings(m_db, path, double(check.pageSize));
    } catch (const StoreError& error) {
        showMessage(this, describeWithAdvice(error), MessageIcon::Error);
        return;
    }
    close();
}

void FrmParm::updateCommands() {
    m_ui->bt_ok->setEnabled(!BusyState::instance().busy());
}

} // namespace vemo
