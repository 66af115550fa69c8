#include "settings/gui/frm_parm.h"

#include "common/sub_team_pattern.h"
#include "settings/settings_check.h"
#include "store/engine_advice.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "store/sub_team_setting.h"
#include "ui_frm_parm.h"
#include "widgets/busy_state.h"
#include "widgets/design_font.h"
#include "widgets/escape_closes.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace vemo {

namespace {

// Qt's own dialog, translated with the rest of the program (a desktop's may not be French).
QString chooseDirectoryWithDialog(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(
        parent, QStringLiteral("Dossier des fichiers du jour"), start,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

} // namespace

FrmParm::FrmParm(Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_db(db), m_ui(std::make_unique<Ui::FrmParm>()),
      m_chooseDirectory(chooseDirectoryWithDialog) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    setWindowIcon(QIcon(QStringLiteral(":/icons/parm.png")));
    // The layout sizes the labels to their texts: as wide as drawn (or wider), as tall as the
    // boxes need.
    setFixedSize(qMax(width(), sizeHint().width()), sizeHint().height());
    centreWindow(this);

    connect(m_ui->bt_ok, &QPushButton::clicked, this, &FrmParm::accept);
    connect(m_ui->bt_parcourir, &QPushButton::clicked, this, &FrmParm::browse);
    closeOnEscape(this);
    connect(&BusyState::instance(), &BusyState::busyChanged, this, &FrmParm::updateCommands);
    updateCommands();
    load();
    loadPublication();
}

FrmParm::~FrmParm() = default;

void FrmParm::load() {
    const Settings settings = readSettings(m_db);
    // A new base holds "null" (stored as such until a directory is given): an empty box.
    m_ui->vemo_path->setText(settings.path == kPathNotSet ? QString() : settings.path);
    m_ui->vemo_lus->setText(QLocale().toString(settings.nbRec, 'g', 15));
    const std::optional<quint32> team = readTeamNumber(m_db);
    // Plain digits, as they are typed: no thousands separator to trip the check.
    m_ui->txt_equipe->setText(team ? QString::number(*team) : QString());
    m_ui->txt_jours_gardes->setText(QString::number(readDaysKept(m_db)));
    m_ui->txt_releves_gardes->setText(QString::number(readUpdatesKept(m_db)));
    m_ui->txt_sous_equipes->setText(readSubTeamPattern(m_db));
    const FetchSettings fetch = readFetchSettings(m_db);
    m_ui->txt_url_membres->setText(fetch.userUrl);
    m_ui->txt_url_equipes->setText(fetch.teamUrl);
    m_ui->txt_jours_cache->setText(QString::number(fetch.cacheDays));
    m_ui->txt_jours_sans_points->setText(QString::number(fetch.idleDays));
}

void FrmParm::accept() {
    // A page load or an import reads the page size meanwhile: wait for it to end.
    if (BusyState::instance().busy())
        return;
    const QString path = m_ui->vemo_path->text();
    const SettingsCheck check = checkSettings(m_ui->vemo_lus->text(), path);
    const TeamCheck team = checkTeamNumber(m_ui->txt_equipe->text());
    const DaysKeptCheck days = checkDaysKept(m_ui->txt_jours_gardes->text());
    const DaysKeptCheck updates = checkUpdatesKept(m_ui->txt_releves_gardes->text());
    const FetchSettingsCheck fetch =
        checkFetchSettings(m_ui->txt_url_membres->text(), m_ui->txt_url_equipes->text(),
                           m_ui->txt_jours_cache->text(), m_ui->txt_jours_sans_points->text());
    const QString pattern = m_ui->txt_sous_equipes->text();
    const SubTeamPattern subTeams = compileSubTeamPattern(pattern);
    const PublicationSettings publication = typedPublication();
    for (const QString& refusal :
         {check.refusal, team.refusal, days.refusal, updates.refusal, fetch.refusal,
          subTeams.problem, publicationRefusal(publication)}) {
        if (!refusal.isEmpty()) {
            showMessage(this, refusal, MessageIcon::Warning);
            return;
        }
    }
    try {
        writeAllSettings(m_db, path, double(check.pageSize), team.team, days.days, fetch.settings,
                         updates.days, pattern);
    } catch (const StoreError& error) {
        showMessage(this, describeWithAdvice(error), MessageIcon::Error);
        return;
    }
    if (!savePublication(publication))
        return;
    close();
}

void FrmParm::browse() {
    const QString typed = m_ui->vemo_path->text().trimmed();
    const QString start = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : QDir::homePath();
    const QString chosen = m_chooseDirectory(this, start);
    if (!chosen.isEmpty())
        m_ui->vemo_path->setText(QDir::toNativeSeparators(chosen));
}

void FrmParm::updateCommands() {
    m_ui->bt_ok->setEnabled(!BusyState::instance().busy());
}

} // namespace vemo
