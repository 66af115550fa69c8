#include "main_window/frm_vemo.h"

#include "app_version.h"
#include "grid/grid.h"
#include "grid/ranking_columns.h"
#include "history/gui/frm_historique.h"
#include "import/gui/frm_path.h"
#include "progression/gui/frm_progression.h"
#include "register/folder_actions.h"
#include "register/gui/frm_plieurs.h"
#include "report/gui/frm_rapport.h"
#include "settings/gui/frm_parm.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "teams/gui/frm_equipes.h"
#include "ui_frm_vemo.h"
#include "widgets/busy_state.h"
#include "widgets/design_font.h"
#include "widgets/frm_wait.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <climits>

namespace vemo {

FrmVemo::FrmVemo(Database& db, QWidget* parent)
    : QMainWindow(parent), m_db(db), m_ui(std::make_unique<Ui::FrmVemo>()),
      m_wait(new FrmWait(this)) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    setWindowIcon(QIcon(QStringLiteral(":/icons/vemo.png")));
    // Design state of both grids: six columns, three rows, no header text yet.
    for (Grid* grid : {m_ui->grille_vemo_jour, m_ui->grille_vemo_hier}) {
        grid->setCols(RankingColumn::Count);
        grid->setRows(3);
    }
    m_jour.emplace(db, Day::Today,
                   RankingPager::Widgets{m_ui->grille_vemo_jour, m_ui->lbl_date_jour,
                                         m_ui->cpt_jour, m_ui->bt_next, m_wait});
    m_hier.emplace(db, Day::Yesterday,
                   RankingPager::Widgets{m_ui->grille_vemo_hier, m_ui->lbl_date_hier,
                                         m_ui->cpt_hier, m_ui->bt_next, m_wait});

    showDatabasePath();

    connect(m_ui->bt_next, &QPushButton::clicked, this, &FrmVemo::loadNextPages);
    connect(m_ui->bt_maj, &QPushButton::clicked, this, &FrmVemo::showImportChooser);
    connect(m_ui->mnu_parm, &QAction::triggered, this, &FrmVemo::showSettings);
    connect(m_ui->mnu_plieur, &QAction::triggered, this, &FrmVemo::showFolders);
    connect(m_ui->mnu_progression, &QAction::triggered, this, &FrmVemo::showProgression);
    connect(m_ui->mnu_historique, &QAction::triggered, this, &FrmVemo::showHistory);
    connect(m_ui->mnu_rapport, &QAction::triggered, this, &FrmVemo::showReport);
    connect(m_ui->mnu_equipes, &QAction::triggered, this, &FrmVemo::showTeams);
    connect(&BusyState::instance(), &BusyState::busyChanged, this, &FrmVemo::updateCommands);
}

FrmVemo::~FrmVemo() = default;

Grid* FrmVemo::gridJour() const {
    return m_ui->grille_vemo_jour;
}
Grid* FrmVemo::gridHier() const {
    return m_ui->grille_vemo_hier;
}

void FrmVemo::startUp() {
    setWindowTitle(windowTitle() + kVersionSuffix);
    m_ui->bt_next->setEnabled(true);
    // Headed before anything else, so that a first start shows titled columns of the right
    // widths while the settings are being given, and before the window is placed: the
    // columns set its smallest width.
    m_jour->setUpGrid();
    m_hier->setUpGrid();
    restoreWindowPlace(this, QStringLiteral("frm_vemo"));
    show();
    // The count beside today's grid says what its rows show, from the first start on.
    setNotFoundCount(int(qMin<qint64>(countTodayNamesNotFound(m_db), INT_MAX)));
    const Settings settings = readSettings(m_db);
    if (settings.path == kPathNotSet) {
        showMessage(this, QStringLiteral("Veillez spécifier le chemin des vemo du jour."));
        showSettings();
        return;
    }
    const int pageSize = pageSizeFrom(settings.nbRec);
    m_jour->loadFirstPage(pageSize);
    repaint();
    m_hier->loadFirstPage(pageSize);
    raise();
    activateWindow();
}

void FrmVemo::showDatabasePath() {
    // An installed program keeps its base out of sight in the data directory: say which it is.
    const QString path = QDir::toNativeSeparators(QFileInfo(m_db.path()).absoluteFilePath());
    auto* base = new QLabel(QStringLiteral("Base : %1").arg(path), this);
    base->setObjectName(QStringLiteral("lbl_base"));
    base->setToolTip(path);
    // A long path is cut at the window's edge rather than widening the window.
    base->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(base, 1);
    // The line goes below the controls, whose places are fixed: the window grows by its height.
    resize(width(), height() + statusBar()->sizeHint().height());
}

void FrmVemo::loadNextPages() {
    if (m_pagingOver || BusyState::instance().busy())
        return;
    try {
        m_jour->loadNextPage();
        m_hier->loadNextPage();
    } catch (const StoreError& error) {
        m_wait->hide();
        showMessage(this, error.describe(), MessageIcon::Error);
    }
}

int FrmVemo::notFoundCount() const {
    return m_ui->nb_not_found->text().toInt();
}

void FrmVemo::setNotFoundCount(int count) {
    m_ui->nb_not_found->setText(QString::number(count));
}

void FrmVemo::clearRankingGrids() {
    gridJour()->clearTexts();
    gridHier()->clearTexts();
}

void FrmVemo::reloadAfterImport() {
    {
        BusyScope busy;
        m_jour->reloadWhole();
        m_hier->reloadWhole();
        m_wait->hide();
    }
    // Both dates moved on with the import: the previous day's label shows the date its grid
    // now holds, not the one of the day before.
    m_ui->lbl_date_jour->setText(
        RankingPager::dateLabelText(readDayDate(m_db, Day::Today), gridJour()->rows() - 1));
    m_ui->lbl_date_hier->setText(
        RankingPager::dateLabelText(readDayDate(m_db, Day::Yesterday), gridHier()->rows() - 1));
    m_pagingOver = true;
    updateCommands();
    // The other windows that show a day show the new one, once the import has let go of the
    // data (a window's own reload waits for it).
    BusyState::instance().whenIdle(this, [this] {
        if (m_progression)
            m_progression->reload();
        if (m_historique)
            m_historique->reload();
        if (m_rapport)
            m_rapport->reload();
        if (m_equipes)
            m_equipes->reload();
        if (m_plieurs)
            m_plieurs->showNewDay();
    });
}

void FrmVemo::reloadFirstPages() {
    const int pageSize = pageSizeFrom(readSettings(m_db).nbRec);
    m_jour->setUpGrid();
    m_hier->setUpGrid();
    m_jour->loadFirstPage(pageSize);
    m_hier->loadFirstPage(pageSize);
}

void FrmVemo::updateCommands() {
    const bool busy = BusyState::instance().busy();
    m_ui->bt_next->setEnabled(!busy && !m_pagingOver);
    m_ui->bt_maj->setEnabled(!busy);
    // Every window of the menus reads the data as it opens.
    for (QAction* menu : {m_ui->mnu_parm, m_ui->mnu_plieur, m_ui->mnu_progression,
                          m_ui->mnu_historique, m_ui->mnu_equipes, m_ui->mnu_rapport})
        menu->setEnabled(!busy);
}

bool FrmVemo::openOnceIdle(void (FrmVemo::*show)()) {
    // A window asked for while an import or a load works on the data opens once it is over,
    // showing what the work left.
    if (!BusyState::instance().busy())
        return false;
    BusyState::instance().whenIdle(this, [this, show] { (this->*show)(); });
    return true;
}

template <typename W, typename... Args>
void FrmVemo::showSingle(QPointer<W>& window, Args&&... args) {
    if (!window) {
        try {
            window = new W(std::forward<Args>(args)...);
        } catch (const StoreError& error) {
            // A window that cannot read what it shows stays closed; the program goes on.
            showMessage(this, error.describe(), MessageIcon::Error);
            return;
        }
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void FrmVemo::showSettings() {
    if (openOnceIdle(&FrmVemo::showSettings))
        return;
    showSingle(m_parm, m_db, this);
}
void FrmVemo::showFolders() {
    if (openOnceIdle(&FrmVemo::showFolders))
        return;
    showSingle(m_plieurs, m_db, static_cast<MainWindowLink&>(*this));
}
void FrmVemo::showImportChooser() {
    if (openOnceIdle(&FrmVemo::showImportChooser))
        return;
    showSingle(m_path, m_db, static_cast<MainWindowLink&>(*this));
}
void FrmVemo::showProgression() {
    if (openOnceIdle(&FrmVemo::showProgression))
        return;
    showSingle(m_progression, m_db, this);
}
void FrmVemo::showHistory() {
    if (openOnceIdle(&FrmVemo::showHistory))
        return;
    showSingle(m_historique, m_db, this);
}

void FrmVemo::showReport() {
    if (openOnceIdle(&FrmVemo::showReport))
        return;
    showSingle(m_rapport, m_db, this);
}

void FrmVemo::showTeams() {
    if (openOnceIdle(&FrmVemo::showTeams))
        return;
    showSingle(m_equipes, m_db, this);
}

void FrmVemo::teamDaysChanged() {
    BusyState::instance().whenIdle(this, [this] {
        if (m_equipes)
            m_equipes->reload();
    });
}

FrmEquipes* FrmVemo::teamsWindow() const {
    return m_equipes;
}

FrmParm* FrmVemo::settingsWindow() const {
    return m_parm;
}
FrmPlieurs* FrmVemo::foldersWindow() const {
    return m_plieurs;
}
FrmPath* FrmVemo::importChooser() const {
    return m_path;
}
FrmProgression* FrmVemo::progressionWindow() const {
    return m_progression;
}
FrmHistorique* FrmVemo::historyWindow() const {
    return m_historique;
}
FrmRapport* FrmVemo::reportWindow() const {
    return m_rapport;
}

void FrmVemo::closeEvent(QCloseEvent* event) {
    saveWindowPlace(this, QStringLiteral("frm_vemo"));
    // Closing the main window ends the program, whatever else is open.
    event->accept();
    QApplication::quit();
}

} // namespace vemo
