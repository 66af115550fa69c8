#include "main_window/frm_vemo.h"

#include "alerts/day_alerts.h"
#include "alerts/gui/frm_alertes.h"
#include "app_version.h"
#include "fetch/fetch_decision.h"
#include "fetch/gui/frm_telechargement.h"
#include "fetch/summary_check.h"
#include "formats/refusal_text.h"
#include "grid/grid.h"
#include "grid/ranking_columns.h"
#include "history/gui/frm_historique.h"
#include "import/gui/frm_path.h"
#include "import/gui/window_import.h"
#include "import/import_run.h"
#include "month/gui/frm_mois.h"
#include "progression/gui/frm_progression.h"
#include "register/gui/frm_plieurs.h"
#include "register/member_actions.h"
#include "report/gui/frm_rapport.h"
#include "settings/gui/frm_parm.h"
#include "store/fetch_store.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "store/team_store.h"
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
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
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
    showAlertCount();

    connect(m_ui->bt_next, &QPushButton::clicked, this, &FrmVemo::loadNextPages);
    connect(m_ui->bt_maj, &QPushButton::clicked, this, &FrmVemo::showImportChooser);
    connect(m_ui->mnu_parm, &QAction::triggered, this, &FrmVemo::showSettings);
    connect(m_ui->mnu_plieur, &QAction::triggered, this, &FrmVemo::showMembers);
    connect(m_ui->mnu_progression, &QAction::triggered, this, &FrmVemo::showProgression);
    connect(m_ui->mnu_historique, &QAction::triggered, this, &FrmVemo::showHistory);
    connect(m_ui->mnu_mois, &QAction::triggered, this, &FrmVemo::showMonth);
    connect(m_ui->mnu_rapport, &QAction::triggered, this, &FrmVemo::showReport);
    connect(m_ui->mnu_equipes, &QAction::triggered, this, &FrmVemo::showTeams);
    connect(m_ui->mnu_telecharger, &QAction::triggered, this, &FrmVemo::downloadAndImport);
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
    // The rankings the base holds, whatever the settings: a base filled by the command line
    // (--historique, --import) before any window was opened has no directory set yet.
    const int pageSize = pageSizeFrom(settings.nbRec);
    m_jour->loadFirstPage(pageSize);
    repaint();
    m_hier->loadFirstPage(pageSize);
    // The alerts read the whole history: counted once both rankings show their first page.
    updateAlertCount();
    if (settings.path == kPathNotSet) {
        showMessage(this, QStringLiteral("Veillez spécifier le chemin des vemo du jour."));
        showSettings();
        return;
    }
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

void FrmVemo::showAlertCount() {
    // A button at the right of the status line, drawn as one: the count, and a click opens
    // the list.
    m_alerts = new QPushButton(this);
    m_alerts->setObjectName(QStringLiteral("bt_alertes"));
    m_alerts->setToolTip(QStringLiteral("Les alertes du jour"));
    m_alerts->setText(QStringLiteral("Alertes du jour : 0"));
    statusBar()->addPermanentWidget(m_alerts);
    connect(m_alerts, &QPushButton::clicked, this, &FrmVemo::showAlerts);
}

void FrmVemo::updateAlertCount() {
    try {
        const DayAlerts alerts = readDayAlerts(m_db, readFetchSettings(m_db).idleDays);
        m_alerts->setText(QStringLiteral("Alertes du jour : %1").arg(alerts.alerts.size()));
        m_alerts->setToolTip(alerts.day.isValid()
                                 ? QStringLiteral("Les alertes du %1 : un clic les montre")
                                       .arg(alerts.day.toString(QStringLiteral("dd/MM/yyyy")))
                                 : QStringLiteral("L'historique est vide"));
    } catch (const StoreError&) {
        // Said when the list is asked for.
        m_alerts->setText(QStringLiteral("Alertes du jour : ?"));
    }
}

void FrmVemo::showAlerts() {
    if (openOnceIdle(&FrmVemo::showAlerts))
        return;
    const bool opening = !m_alertes;
    showSingle(m_alertes, m_db, this);
    if (opening && m_alertes) {
        connect(m_alertes, &FrmAlertes::memberAsked, this, &FrmVemo::showMemberHistory);
        connect(m_alertes, &FrmAlertes::teamAsked, this, &FrmVemo::showTeam);
    }
}

FrmAlertes* FrmVemo::alertsWindow() const {
    return m_alertes;
}

void FrmVemo::showMemberHistory(const QString& plieur) {
    showHistory();
    if (m_historique)
        m_historique->showMember(plieur);
}

void FrmVemo::showTeam(quint32 team) {
    showTeams();
    if (m_equipes)
        m_equipes->showTeam(team);
}

namespace {

// A message's icon as the worse of two.
MessageIcon worse(MessageIcon a, MessageIcon b) {
    const auto rank = [](MessageIcon icon) {
        return icon == MessageIcon::Error ? 2 : icon == MessageIcon::Warning ? 1 : 0;
    };
    return rank(b) > rank(a) ? b : a;
}

// What the download's one box says, file after file.
struct DownloadReport {
    QStringList parts;
    MessageIcon icon = MessageIcon::Information;
    bool stored = false; // a file's day went in
};

// One downloaded file, as the headless download decides it: imported when it is new (its
// message in the report), its mark kept when the decision says so. False when the download
// stops there.
bool takeDownloadedFile(Database& db, MainWindowLink& main, const DownloadRequest& request,
                        const DownloadResult& result, DownloadReport& report) {
    FetchedFile file;
    file.outcome = result.outcome;
    file.kind = request.kind;
    file.listingDate = result.dateText;
    try {
        file.todayDate = readDayDate(db, Day::Today);
        file.teamDayHeld = request.kind == SummaryKind::Teams &&
                           result.outcome == DownloadOutcome::Fetched &&
                           teamDayDated(db, result.dateText);
    } catch (const StoreError& error) {
        report.parts << error.describe();
        report.icon = MessageIcon::Error;
        return false;
    }
    const FetchDecision decision = decideFetchedFile(file);
    bool stored = false;
    if (decision.verdict == FetchVerdict::NothingNew) {
        report.parts << nothingNewText(request.url, decision.why);
    } else {
        const QString what = request.kind == SummaryKind::Teams
                                 ? QStringLiteral("Résumé des équipes")
                                 : QStringLiteral("Résumé des membres");
        const WindowImportEnd end = importInWindow(db, main, result.file);
        stored = end.stored;
        // Where an earlier file went in, the base did change.
        const QString text = report.stored ? withoutBaseUnchanged(end.text) : end.text;
        report.parts << QStringLiteral("%1 : %2").arg(what, text);
        report.icon = worse(report.icon, end.icon);
        report.stored = report.stored || stored;
        if (!stored && end.icon != MessageIcon::Information)
            return false;
    }
    if (!keepsMark(decision, stored))
        return true;
    try {
        writeDownloadMark(db, shownAddress(request.url), result.mark);
    } catch (const StoreError& error) {
        report.parts << error.describe();
        report.icon = MessageIcon::Error;
        return false;
    }
    return true;
}

} // namespace

void FrmVemo::downloadAndImport() {
    if (BusyState::instance().busy())
        return;
    std::vector<DownloadRequest> requests;
    FetchOptions options;
    try {
        const FetchSettings settings = readFetchSettings(m_db);
        options.cacheDays = settings.cacheDays;
        // The team file first, then the user file, as the headless download does.
        for (const auto& [url, kind] : {std::pair{settings.teamUrl, SummaryKind::Teams},
                                        std::pair{settings.userUrl, SummaryKind::Users}})
            requests.push_back({url, readDownloadMark(m_db, shownAddress(url)), kind});
    } catch (const StoreError& error) {
        showMessage(this, error.describe(), MessageIcon::Error);
        return;
    }
    std::vector<DownloadResult> results;
    {
        FrmTelechargement dialog(requests, options, this);
        dialog.exec();
        if (const DownloadResult* failure = dialog.run().failure()) {
            const bool cancelled = failure->outcome == DownloadOutcome::Cancelled;
            showMessage(this,
                        failure->message +
                            QStringLiteral("\nLa base de données n'a pas été modifiée."),
                        cancelled ? MessageIcon::Information : MessageIcon::Warning);
            return;
        }
        results = dialog.run().results();
    }
    // One box for the whole download: what each file did.
    DownloadReport report;
    for (size_t i = 0; i < results.size() && i < requests.size(); ++i) {
        if (!takeDownloadedFile(m_db, *this, requests[i], results[i], report))
            break;
    }
    showMessage(this, report.parts.join(QStringLiteral("\n\n")), report.icon);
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
        updateAlertCount();
        if (m_alertes)
            m_alertes->reload();
        if (m_progression)
            m_progression->reload();
        if (m_historique)
            m_historique->reload();
        if (m_mois)
            m_mois->reload();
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
    for (QAction* menu :
         {m_ui->mnu_parm, m_ui->mnu_plieur, m_ui->mnu_progression, m_ui->mnu_historique,
          m_ui->mnu_mois, m_ui->mnu_equipes, m_ui->mnu_rapport, m_ui->mnu_telecharger})
        menu->setEnabled(!busy);
    m_alerts->setEnabled(!busy);
}

bool FrmVemo::openOnceIdle(void (FrmVemo::*open)()) {
    // A window asked for while an import or a load works on the data opens once it is over,
    // showing what the work left.
    if (!BusyState::instance().busy())
        return false;
    BusyState::instance().whenIdle(this, [this, open] { (this->*open)(); });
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
void FrmVemo::showMembers() {
    if (openOnceIdle(&FrmVemo::showMembers))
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

void FrmVemo::showMonth() {
    if (openOnceIdle(&FrmVemo::showMonth))
        return;
    showSingle(m_mois, m_db, this);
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
        // The teams passed and passing are alerts too.
        updateAlertCount();
        if (m_alertes)
            m_alertes->reload();
    });
}

FrmMois* FrmVemo::monthWindow() const {
    return m_mois;
}

FrmEquipes* FrmVemo::teamsWindow() const {
    return m_equipes;
}

FrmParm* FrmVemo::settingsWindow() const {
    return m_parm;
}
FrmPlieurs* FrmVemo::membersWindow() const {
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
