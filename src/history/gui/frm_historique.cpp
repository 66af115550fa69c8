#include "history/gui/frm_historique.h"

#include "app_version.h"
#include "common/french_digits.h"
#include "common/one_line.h"
#include "common/search_fold.h"
#include "grid/grid.h"
#include "grid/grid_heading.h"
#include "grid/ranking_columns.h"
#include "grid/row_copy.h"
#include "history/gui/history_chart.h"
#include "history/gui/members_chart.h"
#include "history/gui/sub_team_tab.h"
#include "history/milestones.h"
#include "history/overtake_radar.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "store/sub_team_setting.h"
#include "teams/gui/frm_objectif.h"
#include "ui_frm_historique.h"
#include "widgets/busy_state.h"
#include "widgets/design_font.h"
#include "widgets/escape_closes.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>

namespace vemo {

namespace {

const QString kWindowName = QStringLiteral("frm_historique");
const QString kDayFormat = QStringLiteral("dd/MM/yyyy");
const int kColumnTwips[kMemberColumnCount] = {700, 2700, 700,  1400, 1300, 1300, 1300, 900,
                                              800, 1200, 1100, 1400, 900,  1900, 1300};

// The widest values each column may show: seven-digit positions, points of thirteen digits
// and losses as long, a move of seven places either way.
std::vector<GridColumn> memberGridColumns() {
    const QString& pos = widestPosition();
    const QString& points = widestPoints();
    const QString loss = QLatin1Char('-') + points;
    const std::vector<QStringList> widest = {{pos},
                                             {},
                                             {},
                                             {points},
                                             {loss},
                                             {loss},
                                             {loss},
                                             {pos},
                                             {QLatin1Char('+') + pos, QLatin1Char('-') + pos},
                                             {QStringLiteral("00/00/0000")},
                                             {loss},
                                             {points},
                                             {points},
                                             {loss},
                                             {loss}};
    return gridColumns(memberHeaders(), kColumnTwips, widest);
}

// Why the days to catch up are empty on a history of less than seven days.
const QString kSevenDaysNeeded = QStringLiteral("7 jours d'historique sont nécessaires");

struct RadarColumn {
    enum : int { Rank, Plieur, Gap, Days, Count };
};

std::vector<GridColumn> radarGridColumns() {
    return {{QStringLiteral("Rang"), 700, false, {widestPosition()}},
            {QStringLiteral("Plieur"), 2300},
            {QStringLiteral("Écart"), 1400, false, {widestPoints()}},
            {QStringLiteral("Jours pour rattraper"),
             1000,
             false,
             {QStringLiteral("jamais"), frenchDigits(qint64(9999999)), kSevenDaysNeeded}}};
}

QString radarCell(const MemberTable& table, const RadarEntry& entry, int column) {
    const MemberRow& ahead = table.rows[size_t(entry.row)];
    switch (column) {
    case RadarColumn::Rank:
        return QString::number(ahead.pos);
    case RadarColumn::Plieur:
        return ahead.plieur;
    case RadarColumn::Gap:
        return entry.gap ? frenchDigits(*entry.gap) : QString();
    case RadarColumn::Days:
        if (entry.close.kind == CloseTime::Kind::Days)
            return frenchDigits(entry.close.days);
        if (entry.close.kind == CloseTime::Kind::Unknown && !table.day7)
            return kSevenDaysNeeded;
        return closeTimeText(entry.close);
    }
    return QString();
}

QString milestoneText(const MemberRow& row) {
    if (*row.milestone == 1)
        return QStringLiteral("%1 a marqué son premier point").arg(row.plieur);
    return QStringLiteral("%1 a franchi les %2 points")
        .arg(row.plieur, frenchDigits(*row.milestone));
}

QString dayText(const std::optional<QDate>& day) {
    return day ? day->toString(kDayFormat) : QStringLiteral("aucun");
}

QString shownCountText(size_t count) {
    if (count == 0)
        return QStringLiteral("aucun plieur affiché");
    if (count == 1)
        return QStringLiteral("1 plieur affiché");
    return QStringLiteral("%1 plieurs affichés").arg(frenchDigits(qint64(count)));
}

} // namespace

FrmHistorique::FrmHistorique(Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window), m_db(db), m_ui(std::make_unique<Ui::FrmHistorique>()) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    setWindowTitle(QStringLiteral("Historique") + kVersionSuffix);
    restoreWindowPlace(this, kWindowName);
    closeOnEscape(this);
    setUpGrids();

    auto* filters = new QButtonGroup(this);
    for (QRadioButton* option :
         {m_ui->opt_tous, m_ui->opt_actifs, m_ui->opt_nouveaux, m_ui->opt_inactifs})
        filters->addButton(option);
    connect(filters, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked)
            filterChanged();
    });
    connect(m_ui->txt_recherche, &QLineEdit::textChanged, this, &FrmHistorique::filterChanged);
    connect(m_ui->grille_historique, &Grid::headerClicked, this, &FrmHistorique::headerClicked);
    connect(m_ui->grille_historique->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FrmHistorique::currentCellChanged);
    connect(m_ui->liste_jalons, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { milestoneClicked(item->data(Qt::UserRole).toInt()); });
    connect(m_ui->bt_actualiser, &QPushButton::clicked, this, &FrmHistorique::reload);
    connect(m_ui->bt_objectif, &QPushButton::clicked, this, &FrmHistorique::showGoal);
    connect(m_ui->onglets_graphique, &QTabWidget::currentChanged, this,
            &FrmHistorique::fillMembersChart);
    connect(&BusyState::instance(), &BusyState::busyChanged, this, &FrmHistorique::updateCommands);
    reload();
    // Every column of the member table in view when the screen has the room.
    growToWhatItShows(this, kWindowName);
}

FrmHistorique::~FrmHistorique() {
    saveWindowPlace(this, kWindowName);
}

Grid* FrmHistorique::historyGrid() const {
    return m_ui->grille_historique;
}
Grid* FrmHistorique::radarGrid() const {
    return m_ui->grille_radar;
}

void FrmHistorique::setUpGrids() {
    Grid* grid = m_ui->grille_historique;
    grid->setRows(1);
    headGrid(*grid, memberGridColumns());
    grid->askForWholeColumns(true);
    showInOrder(*grid, m_order, [this](int item, int col) {
        return memberCell(m_table.rows[size_t(item)], MemberColumn(col), NumberStyle::Grouped);
    });
    m_ui->grille_radar->setRows(1);
    headGrid(*m_ui->grille_radar, radarGridColumns());
    m_ui->chart_historique->setRenderHint(QPainter::Antialiasing);
    m_hourly = std::make_unique<HourlyTab>(m_ui->chart_horaire, m_ui->chart_horaire_plieur,
                                           m_ui->lbl_horaire_vide);
    enableRowCopy(m_ui->liste_jalons);
    m_subTeams = new SubTeamTab({m_ui->lbl_sous_equipes, m_ui->grille_sous_equipes,
                                 m_ui->lbl_membres_sous_equipe, m_ui->liste_membres_sous_equipe},
                                this);
    // A member's name in the sentence is text, never markup.
    m_ui->lbl_radar->setTextFormat(Qt::PlainText);
}

void FrmHistorique::reload() {
    if (BusyState::instance().busy())
        return;
    const QString chosenName = m_chosen >= 0 ? m_table.rows[size_t(m_chosen)].plieur : QString();
    {
        BusyScope busy;
        // Nothing may point into the rows while they are replaced.
        m_order.clear();
        m_sorted.clear();
        m_foldedNames.clear();
        m_sorter.reset();
        m_chosen = -1;
        m_chosenDays.clear();
        m_hourlyChosen.clear();
        m_ui->grille_historique->setRows(1);
        try {
            m_table = readMemberTable(m_db);
            m_team = readTeamPointsPerDay(m_db);
            m_counts = readActiveCounts(m_db, m_table);
            m_subTeamPattern = readSubTeamPattern(m_db);
            m_hourlyTeam = teamHourlyGains(m_db, readTeamNumber(m_db), kHourlyHours);
        } catch (const StoreError& error) {
            m_table = MemberTable();
            m_team.clear();
            m_counts = ActiveCounts();
            m_hourlyTeam.clear();
            showTable();
            showMessage(this,
                        QStringLiteral("Impossible de lire l'historique dans la base\n\n%1")
                            .arg(error.describe()),
                        MessageIcon::Error);
            return;
        }
        showTable();
    }
    // The member followed before, or the first one shown.
    int chosen = -1;
    for (size_t i = 0; i < m_table.rows.size() && !chosenName.isEmpty(); ++i) {
        if (m_table.rows[i].plieur == chosenName) {
            chosen = int(i);
            break;
        }
    }
    if (chosen < 0 && !m_order.empty())
        chosen = m_order.front();
    if (chosen >= 0)
        chooseMember(chosen);
    updateCommands();
}

void FrmHistorique::showTable() {
    const bool empty = m_table.empty();
    m_ui->lbl_historique_vide->setText(
        QStringLiteral("L'historique est vide : chaque mise à jour y ajoutera le classement du "
                       "jour."));
    m_sorter.emplace(m_table);
    fillSummary();
    sortBy(int(m_sortColumn), m_sortOrder);
    fillMilestones();
    fillRadar();
    fillChart();
    m_subTeams->show(m_table, m_subTeamPattern);
    m_membersRead = false;
    m_membersPerDay.clear();
    fillMembersChart();
    m_ui->cadre_filtre->setEnabled(!empty);
    m_ui->txt_recherche->setEnabled(!empty);
}

void FrmHistorique::fillSummary() {
    m_ui->lbl_dernier_jour->setText(
        dayText(m_table.latest.isValid() ? std::optional<QDate>(m_table.latest) : std::nullopt));
    m_ui->lbl_jours_compares->setText(
        QStringLiteral("24 h : %1, 7 j : %2, 30 j : %3")
            .arg(dayText(m_table.day1), dayText(m_table.day7), dayText(m_table.day30)));
    m_ui->nb_plieurs->setText(frenchDigits(qint64(m_table.rows.size())));
    m_ui->nb_partis->setText(frenchDigits(qint64(m_table.left.size())));
    m_ui->lbl_membres_actifs->setText(activeCountsText(m_counts));
}

void FrmHistorique::headerClicked(int column) {
    if (column < 0 || column >= kMemberColumnCount)
        return;
    const MemberColumn clicked = MemberColumn(column);
    sortBy(column, orderAfterHeaderClick(clicked == m_sortColumn, m_sortOrder,
                                         defaultMemberSortOrder(clicked)));
}

void FrmHistorique::sortBy(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kMemberColumnCount)
        return;
    m_sortColumn = MemberColumn(column);
    m_sortOrder = order;
    if (!m_sorter)
        m_sorter.emplace(m_table);
    m_sorted = m_sorter->sorted(m_sortColumn, m_sortOrder);
    m_ui->grille_historique->horizontalHeader()->setSortIndicator(column, order);
    applyFilter();
}

MemberFilter FrmHistorique::currentFilter() const {
    if (m_ui->opt_actifs->isChecked())
        return MemberFilter::Active;
    if (m_ui->opt_nouveaux->isChecked())
        return MemberFilter::New;
    if (m_ui->opt_inactifs->isChecked())
        return MemberFilter::Inactive;
    return MemberFilter::All;
}

void FrmHistorique::filterChanged() {
    applyFilter();
}

void FrmHistorique::applyFilter() {
    const MemberFilter filter = currentFilter();
    // Case and accents aside: "dupre" finds "Dupré".
    const QString search = searchFold(m_ui->txt_recherche->text().trimmed());
    // The names folded once per reading of the history, not at every key typed.
    if (!search.isEmpty() && m_foldedNames.size() != m_table.rows.size()) {
        m_foldedNames.clear();
        m_foldedNames.reserve(m_table.rows.size());
        for (const MemberRow& row : m_table.rows)
            m_foldedNames.push_back(searchFold(row.plieur));
    }
    m_order.clear();
    m_order.reserve(m_sorted.size());
    for (int i : m_sorted) {
        const MemberRow& row = m_table.rows[size_t(i)];
        if (memberMatches(row, filter) &&
            (search.isEmpty() || m_foldedNames[size_t(i)].contains(search)))
            m_order.push_back(i);
    }
    fillGrid();
}

void FrmHistorique::fillGrid() {
    Grid* grid = m_ui->grille_historique;
    m_placingCurrent = true;
    grid->setRows(int(m_order.size()) + 1);
    grid->sourcesChanged();
    grid->setTopRow(1);
    m_placingCurrent = false;
    m_ui->nb_affiches->setText(shownCountText(m_order.size()));
    showChosenInGrid();
}

// The grid's current cell follows the chosen member to the row it has in the order shown,
// and leaves the grid when the filter or the search hides the member.
void FrmHistorique::showChosenInGrid() {
    Grid* grid = m_ui->grille_historique;
    QItemSelectionModel* selection = grid->selectionModel();
    int shownRow = -1;
    if (m_chosen >= 0) {
        const auto at = std::find(m_order.begin(), m_order.end(), m_chosen);
        if (at != m_order.end())
            shownRow = int(at - m_order.begin());
    }
    m_placingCurrent = true;
    const int column = std::max(0, selection->currentIndex().column());
    if (shownRow >= 0)
        selection->setCurrentIndex(grid->model()->index(shownRow, column),
                                   QItemSelectionModel::ClearAndSelect);
    else
        selection->clear();
    m_placingCurrent = false;
}

void FrmHistorique::currentCellChanged(const QModelIndex& current) {
    if (m_placingCurrent || !current.isValid())
        return;
    const size_t i = size_t(current.row());
    if (i < m_order.size() && m_order[i] != m_chosen)
        chooseMember(m_order[i]);
}

void FrmHistorique::chooseMember(int row) {
    if (row < 0 || size_t(row) >= m_table.rows.size())
        return;
    m_chosen = row;
    fillRadar();
    if (m_goal)
        m_goal->setSubject(goalSubject());
    // While an import replaces the data, the member's days are read once it is over: read now,
    // they could be those of a day half written.
    const QString name = m_table.rows[size_t(row)].plieur;
    BusyState::instance().whenIdle(this, [this, name] {
        if (m_chosen >= 0 && m_table.rows[size_t(m_chosen)].plieur == name)
            readChosenDays();
    });
    const QModelIndex current = m_ui->grille_historique->selectionModel()->currentIndex();
    if (!current.isValid() || size_t(current.row()) >= m_order.size() ||
        m_order[size_t(current.row())] != row)
        showChosenInGrid();
}

bool FrmHistorique::showMember(const QString& plieur) {
    const auto found =
        std::find_if(m_table.rows.begin(), m_table.rows.end(),
                     [&plieur](const MemberRow& row) { return row.plieur == plieur; });
    if (found == m_table.rows.end())
        return false;
    const int row = int(found - m_table.rows.begin());
    if (std::find(m_order.begin(), m_order.end(), row) == m_order.end()) {
        m_ui->opt_tous->setChecked(true);
        m_ui->txt_recherche->clear();
    }
    milestoneClicked(row);
    return true;
}

void FrmHistorique::readChosenDays() {
    try {
        m_chosenDays = readMemberPointsPerDay(m_db, m_table.rows[size_t(m_chosen)].plieur);
        m_hourlyChosen =
            memberHourlyGains(m_db, m_table.rows[size_t(m_chosen)].plieur, kHourlyHours);
    } catch (const StoreError& error) {
        m_chosenDays.clear();
        m_hourlyChosen.clear();
        showMessage(this,
                    QStringLiteral("Impossible de lire l'historique dans la base\n\n%1")
                        .arg(error.describe()),
                    MessageIcon::Error);
    }
    fillChart();
}

void FrmHistorique::milestoneClicked(int row) {
    chooseMember(row);
    const QModelIndex current = m_ui->grille_historique->selectionModel()->currentIndex();
    if (current.isValid())
        m_ui->grille_historique->scrollTo(current);
}

void FrmHistorique::fillMilestones() {
    QListWidget* list = m_ui->liste_jalons;
    list->clear();
    const std::vector<int> rows = dayMilestones(m_table);
    for (int row : rows) {
        const QString text = milestoneText(m_table.rows[size_t(row)]);
        auto* item = new QListWidgetItem(oneLine(text), list);
        item->setData(Qt::UserRole, row);
        item->setData(kExactTextRole, text);
    }
    if (m_table.empty())
        m_ui->lbl_jalons->setText(QStringLiteral("Jalons du jour"));
    else if (rows.empty())
        m_ui->lbl_jalons->setText(
            QStringLiteral("Jalons du %1 : aucun").arg(m_table.latest.toString(kDayFormat)));
    else
        m_ui->lbl_jalons->setText(
            QStringLiteral("Jalons du %1").arg(m_table.latest.toString(kDayFormat)));
}

void FrmHistorique::fillRadar() {
    Grid* grid = m_ui->grille_radar;
    std::vector<RadarEntry> radar;
    if (m_chosen < 0) {
        m_ui->lbl_radar->setText(QStringLiteral("Radar : choisissez un plieur dans la liste"));
    } else {
        const QString name = oneLine(m_table.rows[size_t(m_chosen)].plieur);
        radar = overtakeRadar(m_table, m_chosen);
        m_ui->lbl_radar->setText(
            radar.empty() ? QStringLiteral("Radar : personne devant %1").arg(name)
                          : QStringLiteral("Radar : les plieurs juste devant %1").arg(name));
    }
    const int count = int(radar.size());
    grid->setRows(count + 1);
    grid->fillRows(1, count, [this, &radar](int i, int col) {
        return radarCell(m_table, radar[size_t(i)], col);
    });
    grid->setTopRow(1);
}

void FrmHistorique::fillChart() {
    const bool empty = m_table.empty();
    const QString plieur = m_chosen >= 0 ? m_table.rows[size_t(m_chosen)].plieur : QString();
    m_hourly->show(m_hourlyTeam, plieur, m_hourlyChosen);
    // One day is a lone dot, not a line: said in words as well.
    const bool drawn = m_team.size() > 1 && historyChartHasPoints(m_team, m_chosenDays);
    if (!empty && !drawn)
        m_ui->lbl_historique_vide->setText(
            QStringLiteral("Rien à tracer : l'historique n'a encore qu'un jour."));
    // Bare axes would say nothing: a sentence says why there is no chart. The one leaving
    // goes first: both shown for an instant would raise the window's minimum height, and the
    // window would grow to it for good.
    QWidget* shown =
        drawn ? static_cast<QWidget*>(m_ui->chart_historique) : m_ui->lbl_historique_vide;
    QWidget* hidden =
        drawn ? static_cast<QWidget*>(m_ui->lbl_historique_vide) : m_ui->chart_historique;
    hidden->setVisible(false);
    shown->setVisible(true);
    if (!drawn)
        return;
    QChart* chart = historyChart(m_team, plieur, m_chosenDays);
    chart->setTitle(QStringLiteral("Jour après jour"));
    QChart* previous = m_ui->chart_historique->chart();
    m_ui->chart_historique->setChart(chart);
    delete previous;
}

void FrmHistorique::fillMembersChart() {
    if (m_ui->onglets_graphique->currentWidget() != m_ui->onglet_membres || m_membersRead)
        return;
    m_membersRead = true;
    try {
        BusyScope busy;
        m_membersPerDay = readMembersPerDay(m_db);
    } catch (const StoreError& error) {
        m_membersPerDay.clear();
        showMessage(this,
                    QStringLiteral("Impossible de lire l'historique dans la base\n\n%1")
                        .arg(error.describe()),
                    MessageIcon::Error);
    }
    const bool drawn = m_membersPerDay.size() > 1;
    m_ui->lbl_membres_vide->setText(m_membersPerDay.empty()
                                        ? QStringLiteral("L'historique est vide.")
                                        : QStringLiteral("Rien à tracer : l'historique n'a "
                                                         "encore qu'un jour."));
    QWidget* shown = drawn ? static_cast<QWidget*>(m_ui->chart_membres) : m_ui->lbl_membres_vide;
    QWidget* hidden = drawn ? static_cast<QWidget*>(m_ui->lbl_membres_vide) : m_ui->chart_membres;
    hidden->setVisible(false);
    shown->setVisible(true);
    if (!drawn)
        return;
    QChart* chart = membersChart(m_membersPerDay);
    chart->setTitle(QStringLiteral("Membres présents et actifs sur 7 jours, jour après jour"));
    QChart* previous = m_ui->chart_membres->chart();
    m_ui->chart_membres->setChart(chart);
    delete previous;
}

GoalSubject FrmHistorique::goalSubject() const {
    GoalSubject subject;
    if (m_chosen < 0)
        return subject;
    const MemberRow& member = m_table.rows[size_t(m_chosen)];
    subject.who = member.plieur;
    subject.points = member.points.value_or(0);
    subject.ppd7 = member.ppd7;
    subject.latest = m_table.latest;
    return subject;
}

void FrmHistorique::showGoal() {
    if (m_chosen < 0)
        return;
    if (!m_goal) {
        m_goal = new FrmObjectif(goalSubject(), this);
        m_goal->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_goal->show();
    m_goal->raise();
    m_goal->activateWindow();
}

FrmObjectif* FrmHistorique::goalWindow() const {
    return m_goal;
}

void FrmHistorique::updateCommands() {
    const bool busy = BusyState::instance().busy();
    m_ui->bt_actualiser->setEnabled(!busy);
    m_ui->bt_objectif->setEnabled(!busy && !m_table.empty());
}

} // namespace vemo
