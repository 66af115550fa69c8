#include "teams/gui/frm_equipes.h"

#include "app_version.h"
#include "common/french_digits.h"
#include "grid/grid.h"
#include "grid/grid_heading.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "store/team_store.h"
#include "teams/followed_teams.h"
#include "teams/gui/frm_objectif.h"
#include "teams/gui/hourly_rank_chart.h"
#include "teams/gui/team_chart.h"
#include "teams/team_crossings.h"
#include "teams/team_csv.h"
#include "ui_frm_equipes.h"
#include "widgets/busy_state.h"
#include "widgets/design_font.h"
#include "widgets/escape_closes.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace vemo {

namespace {

const QString kWindowName = QStringLiteral("frm_equipes");
const QString kDayFormat = QStringLiteral("dd/MM/yyyy");

enum Column : int { Rank, Name, Number, Points, Gain24, Gain7, Ppd7, Gap, Days, Date, Count };

const int kColumnTwips[Count] = {900, 3000, 900, 1700, 1300, 1300, 1100, 1500, 900, 1200};

std::vector<GridColumn> radarColumns() {
    const QString rank = frenchDigits(qint64(9999999));
    const QString points = frenchDigits(qint64(9999999999999));
    const QString gain = QLatin1Char('-') + frenchDigits(qint64(99999999999));
    const std::vector<QStringList> widest = {{rank},
                                             {},
                                             {QStringLiteral("4294967295")},
                                             {points},
                                             {gain},
                                             {gain},
                                             {gain},
                                             {points},
                                             {QStringLiteral("jamais"), rank},
                                             {QStringLiteral("00/00/0000")}};
    const QStringList headers = teamRadarHeaders();
    std::vector<GridColumn> columns;
    columns.reserve(Count);
    for (int c = 0; c < Count; ++c)
        columns.push_back({headers.at(c), kColumnTwips[c], false, widest[size_t(c)]});
    return columns;
}

QString grouped(const std::optional<qint64>& value) {
    return value ? frenchDigits(*value) : QString();
}

// "+3", "-2", "0"; a dash when unknown.
QString changeText(const std::optional<qint64>& change) {
    if (!change)
        return QStringLiteral("—");
    if (*change > 0)
        return QLatin1Char('+') + frenchDigits(*change);
    return frenchDigits(*change);
}

QString cardNumber(const std::optional<qint64>& value) {
    return value ? frenchDigits(*value) : QStringLiteral("—");
}

// A name on one line: its line breaks and TABs shown as blanks (the name itself is kept whole).
QString shownName(const QString& name) {
    QString shown = name;
    for (QChar& c : shown) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    return shown.trimmed();
}

// The team's own row stands out among its rivals.
const QColor kOwnColour(0, 0, 192);

QString cell(const TeamLine& line, int column) {
    switch (column) {
    case Rank:
        return frenchDigits(line.rank);
    case Name:
        return shownName(line.name);
    case Number:
        return QString::number(line.team);
    case Points:
        return frenchDigits(line.score);
    case Gain24:
        return grouped(line.gain24);
    case Gain7:
        return grouped(line.gain7);
    case Ppd7:
        return grouped(line.ppd7);
    case Gap:
        return grouped(line.gap);
    case Days:
        return line.close.kind == CloseTime::Kind::Days ? frenchDigits(line.close.days)
                                                        : closeTimeText(line.close);
    case Date:
        return line.closeDay ? line.closeDay->toString(kDayFormat) : QString();
    }
    return QString();
}

// A sort key: unknown values last whatever the order, then the value.
struct Key {
    bool known = false;
    qint64 value = 0;
};

Key keyOf(const TeamLine& line, int column) {
    const auto of = [](const std::optional<qint64>& v) {
        return Key{v.has_value(), v.value_or(0)};
    };
    switch (column) {
    case Rank:
        return Key{true, line.rank};
    case Number:
        return Key{true, qint64(line.team)};
    case Points:
        return Key{true, line.score};
    case Gain24:
        return of(line.gain24);
    case Gain7:
        return of(line.gain7);
    case Ppd7:
        return of(line.ppd7);
    case Gap:
        return of(line.gap);
    case Days:
    case Date:
        if (line.close.kind == CloseTime::Kind::Days)
            return Key{true, line.close.days};
        if (line.close.kind == CloseTime::Kind::Never)
            return Key{true, std::numeric_limits<qint64>::max()};
        return Key{};
    }
    return Key{};
}

// The followed teams but the team itself, whose line is drawn already.
std::vector<FollowedTeam> followedBesides(const TeamHistory& history) {
    std::vector<FollowedTeam> teams = followedTeams(history);
    teams.erase(
        std::remove_if(teams.begin(), teams.end(),
                       [&history](const FollowedTeam& t) { return t.team == history.team; }),
        teams.end());
    return teams;
}

// Numbers typed for the followed teams: whole numbers from 0 to 4294967295, separated by
// blanks, commas or semicolons. The first one that is not, in bad.
std::optional<std::vector<quint32>> parseTeams(const QString& text, QString& bad) {
    std::vector<quint32> teams;
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts)) {
        bool ok = true;
        for (const QChar c : word)
            ok = ok && c >= u'0' && c <= u'9';
        const qulonglong value = ok ? word.toULongLong(&ok) : 0;
        if (!ok || value > std::numeric_limits<quint32>::max()) {
            bad = word;
            return std::nullopt;
        }
        if (std::find(teams.begin(), teams.end(), quint32(value)) == teams.end())
            teams.push_back(quint32(value));
    }
    return teams;
}

} // namespace

FrmEquipes::FrmEquipes(Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window), m_db(db), m_ui(std::make_unique<Ui::FrmEquipes>()) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    setWindowTitle(QStringLiteral("Équipes") + kVersionSuffix);
    restoreWindowPlace(this, kWindowName);
    closeOnEscape(this);
    setUpGrid();
    connect(m_ui->grille_equipes, &Grid::headerClicked, this, &FrmEquipes::headerClicked);
    connect(m_ui->bt_actualiser, &QPushButton::clicked, this, &FrmEquipes::reload);
    connect(m_ui->bt_objectif, &QPushButton::clicked, this, &FrmEquipes::showGoal);
    connect(m_ui->chk_toutes, &QCheckBox::toggled, this,
            [this] { sortBy(m_sortColumn, m_sortOrder); });
    connect(m_ui->bt_enregistrer_suivies, &QPushButton::clicked, this,
            &FrmEquipes::saveFollowedTeams);
    connect(m_ui->txt_equipes_suivies, &QLineEdit::returnPressed, this,
            &FrmEquipes::saveFollowedTeams);
    connect(&BusyState::instance(), &BusyState::busyChanged, this, &FrmEquipes::updateCommands);
    reload();
    // Every row and column of the radar in view when the screen has the room.
    growToWhatItShows(this, kWindowName);
}

FrmEquipes::~FrmEquipes() {
    saveWindowPlace(this, kWindowName);
}

Grid* FrmEquipes::radarGrid() const {
    return m_ui->grille_equipes;
}

void FrmEquipes::setUpGrid() {
    Grid* grid = m_ui->grille_equipes;
    grid->setRows(1);
    headGrid(*grid, radarColumns());
    grid->askForWholeColumns(true);
    grid->setHeaderClickable(true);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->setForegroundSource([this](int row, int) {
        const size_t i = size_t(row - 1);
        return i < m_order.size() && shownLines()[m_order[i]].own ? kOwnColour : QColor();
    });
    m_ui->chart_equipes->setRenderHint(QPainter::Antialiasing);
    m_ui->chart_rang_horaire->setRenderHint(QPainter::Antialiasing);
}

void FrmEquipes::reload() {
    if (BusyState::instance().busy())
        return;
    try {
        m_history = readTeamHistory(m_db);
        m_figures = teamFigures(m_history);
        m_crossings = teamCrossings(m_history);
        m_hourlyRanks = readHourlyRanks(m_db, readTeamNumber(m_db), kHourlyRankHours);
    } catch (const StoreError& error) {
        m_history = TeamHistory();
        m_figures = TeamFigures();
        m_crossings.clear();
        m_hourlyRanks = HourlyRanks();
        showMessage(this,
                    QStringLiteral("Impossible de lire l'historique des équipes dans la base\n\n%1")
                        .arg(error.describe()),
                    MessageIcon::Error);
    }
    fillCard();
    sortBy(m_sortColumn, m_sortOrder);
    fillChart();
    fillHourlyRanks();
    fillFollowed();
    updateCommands();
    if (m_goal)
        m_goal->setSubject(goalSubject());
}

void FrmEquipes::fillHourlyRanks() {
    const bool drawn = hourlyRankChartDrawn(m_hourlyRanks);
    m_ui->lbl_rang_horaire_vide->setText(
        m_hourlyRanks.labels.isEmpty()
            ? QStringLiteral("Aucun relevé horaire des équipes : chaque résumé des équipes "
                             "importé, daté à l'heure, en donne un.")
            : QStringLiteral("Rien à tracer : un seul relevé des équipes dans les %1 dernières "
                             "heures.")
                  .arg(kHourlyRankHours));
    QWidget* shown =
        drawn ? static_cast<QWidget*>(m_ui->chart_rang_horaire) : m_ui->lbl_rang_horaire_vide;
    QWidget* hidden =
        drawn ? static_cast<QWidget*>(m_ui->lbl_rang_horaire_vide) : m_ui->chart_rang_horaire;
    hidden->setVisible(false);
    shown->setVisible(true);
    if (!drawn)
        return;
    QChart* chart = hourlyRankChart(m_hourlyRanks);
    chart->setTitle(
        QStringLiteral("Rang de l'équipe, relevé par relevé (%1 h)").arg(kHourlyRankHours));
    QChart* previous = m_ui->chart_rang_horaire->chart();
    m_ui->chart_rang_horaire->setChart(chart);
    delete previous;
}

void FrmEquipes::fillCard() {
    const TeamFigures& f = m_figures;
    const TeamLine& own = f.own;
    m_ui->lbl_dernier_jour->setText(f.latest.isValid() ? f.latest.toString(kDayFormat)
                                                       : QStringLiteral("aucun"));
    if (m_history.empty())
        m_ui->lbl_equipe->setText(QStringLiteral("L'historique des équipes est vide : importez "
                                                 "le résumé quotidien des équipes "
                                                 "(daily_team_summary.txt) par « Mise à jour »."));
    else if (!f.known)
        m_ui->lbl_equipe->setText(QStringLiteral("L'équipe %1 n'est pas gardée le %2.")
                                      .arg(m_history.team)
                                      .arg(f.latest.toString(kDayFormat)));
    else
        m_ui->lbl_equipe->setText(
            QStringLiteral("Équipe %1 : %2").arg(own.team).arg(shownName(own.name)));
    const bool known = f.known;
    m_ui->lbl_rang->setText(
        known ? QStringLiteral("%1 sur %2").arg(frenchDigits(own.rank), frenchDigits(f.teamCount))
              : QStringLiteral("—"));
    m_ui->lbl_points->setText(known ? frenchDigits(own.score) : QStringLiteral("—"));
    m_ui->lbl_ppd_7j->setText(cardNumber(known ? own.ppd7 : std::nullopt));
    m_ui->lbl_evolution_24h->setText(changeText(f.rankChange24));
    m_ui->lbl_evolution_7j->setText(changeText(f.rankChange7));
    m_ui->lbl_gain_24h->setText(cardNumber(known ? own.gain24 : std::nullopt));
    m_ui->lbl_gain_7j->setText(cardNumber(known ? own.gain7 : std::nullopt));
    m_ui->lbl_gain_30j->setText(cardNumber(known ? own.gain30 : std::nullopt));
    m_ui->lbl_rang_prevu_24h->setText(cardNumber(f.projected1));
    m_ui->lbl_rang_prevu_7j->setText(cardNumber(f.projected7));
    m_ui->lbl_rang_prevu_30j->setText(cardNumber(f.projected30));
    m_ui->lbl_controle->setText(f.consistency);
    m_ui->lbl_controle->setVisible(!f.consistency.isEmpty());
}

void FrmEquipes::headerClicked(int column) {
    if (column < 0 || column >= Count)
        return;
    const Qt::SortOrder first =
        column == Name || column == Rank || column == Number || column == Days || column == Date
            ? Qt::AscendingOrder
            : Qt::DescendingOrder;
    sortBy(column, orderAfterHeaderClick(column == m_sortColumn, m_sortOrder, first));
}

void FrmEquipes::sortBy(int column, Qt::SortOrder order) {
    m_sortColumn = column >= 0 && column < Count ? column : -1;
    m_sortOrder = order;
    const bool all = m_ui->chk_toutes->isChecked();
    m_ui->lbl_radar->setText(all ? QStringLiteral("Toutes les équipes qui croisent l'équipe dans "
                                                  "l'année, par jours")
                                 : QStringLiteral("Radar : les équipes juste devant et juste "
                                                  "derrière"));
    const std::vector<TeamLine>& radar = shownLines();
    m_order.resize(radar.size());
    for (size_t i = 0; i < radar.size(); ++i)
        m_order[i] = i;
    if (m_sortColumn == Name) {
        std::stable_sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) {
            const int c = QString::localeAwareCompare(radar[a].name, radar[b].name);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
    } else if (m_sortColumn >= 0) {
        std::stable_sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) {
            const Key ka = keyOf(radar[a], m_sortColumn);
            const Key kb = keyOf(radar[b], m_sortColumn);
            if (ka.known != kb.known)
                return ka.known;
            if (!ka.known)
                return false;
            return order == Qt::AscendingOrder ? ka.value < kb.value : ka.value > kb.value;
        });
    }
    QHeaderView* header = m_ui->grille_equipes->horizontalHeader();
    header->setSortIndicatorShown(m_sortColumn >= 0);
    if (m_sortColumn >= 0)
        header->setSortIndicator(m_sortColumn, order);
    fillGrid();
}

void FrmEquipes::fillGrid() {
    Grid* grid = m_ui->grille_equipes;
    const int count = int(m_order.size());
    grid->setRows(count + 1);
    grid->askForRows(count);
    grid->fillRows(1, count,
                   [this](int i, int col) { return cell(shownLines()[m_order[size_t(i)]], col); });
    grid->setTopRow(1);
    grid->sourcesChanged();
}

void FrmEquipes::fillChart() {
    const std::vector<TeamChartDay> days = teamChartDays(m_history);
    const bool drawn = days.size() > 1;
    if (m_history.empty())
        m_ui->lbl_equipes_vide->setText(QStringLiteral("L'historique des équipes est vide."));
    else if (!drawn)
        m_ui->lbl_equipes_vide->setText(
            QStringLiteral("Rien à tracer : l'équipe n'est gardée qu'un jour."));
    // The one leaving goes first: both shown for an instant would raise the window's minimum
    // height, and the window would grow to it for good.
    QWidget* shown = drawn ? static_cast<QWidget*>(m_ui->chart_equipes) : m_ui->lbl_equipes_vide;
    QWidget* hidden = drawn ? static_cast<QWidget*>(m_ui->lbl_equipes_vide) : m_ui->chart_equipes;
    hidden->setVisible(false);
    shown->setVisible(true);
    if (!drawn)
        return;
    QChart* chart = teamChart(days, followedBesides(m_history));
    chart->setTitle(QStringLiteral("Rang et points gagnés jour après jour"));
    QChart* previous = m_ui->chart_equipes->chart();
    m_ui->chart_equipes->setChart(chart);
    delete previous;
}

void FrmEquipes::fillFollowed() {
    QStringList numbers;
    QListWidget* list = m_ui->liste_suivies;
    list->clear();
    for (const FollowedTeam& team : followedTeams(m_history)) {
        numbers << QString::number(team.team);
        QString text = QString::number(team.team);
        if (!team.name.isEmpty())
            text += QStringLiteral(" : ") + shownName(team.name);
        if (team.inLatestDay)
            text += QStringLiteral(" (rang %1)").arg(frenchDigits(team.lastRank));
        else if (team.lastSeen)
            // Gone from the latest team day: where and when it was last.
            text += QStringLiteral(" : inconnue le %1, vue pour la dernière fois le %2 (rang %3)")
                        .arg(m_history.days.back().head.day.toString(kDayFormat),
                             team.lastSeen->toString(kDayFormat), frenchDigits(team.lastRank));
        else if (!m_history.empty())
            text += QStringLiteral(" : inconnue, jamais vue");
        list->addItem(text);
    }
    m_ui->txt_equipes_suivies->setText(numbers.join(QStringLiteral(", ")));
}

bool FrmEquipes::saveFollowedTeams() {
    QString bad;
    const std::optional<std::vector<quint32>> teams =
        parseTeams(m_ui->txt_equipes_suivies->text(), bad);
    if (!teams) {
        showMessage(this,
                    QStringLiteral("Numéro d'équipe « %1 » non valable : un nombre entier de 0 à "
                                   "4294967295 est attendu.\nLes équipes suivies n'ont pas été "
                                   "modifiées.")
                        .arg(bad),
                    MessageIcon::Warning);
        return false;
    }
    try {
        writeFollowedTeams(m_db, *teams);
    } catch (const StoreError& error) {
        showMessage(this,
                    QStringLiteral("Impossible d'enregistrer les équipes suivies\n\n%1")
                        .arg(error.describe()),
                    MessageIcon::Error);
        return false;
    }
    m_history.followed = readFollowedTeams(m_db);
    fillFollowed();
    showMessage(this,
                QStringLiteral("Équipes suivies enregistrées : elles seront gardées à partir de "
                               "la prochaine mise à jour avec le résumé des équipes."),
                MessageIcon::Information);
    return true;
}

bool FrmEquipes::showTeam(quint32 team) {
    for (size_t i = 0; i < m_order.size(); ++i) {
        if (shownLines()[m_order[i]].team != team)
            continue;
        Grid* grid = m_ui->grille_equipes;
        const QModelIndex index = grid->model()->index(int(i), Name);
        grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        grid->scrollTo(index);
        return true;
    }
    return false;
}

const std::vector<TeamLine>& FrmEquipes::shownLines() const {
    return m_ui->chk_toutes->isChecked() ? m_crossings : m_figures.radar;
}

FrmObjectif* FrmEquipes::goalWindow() const {
    return m_goal;
}

GoalSubject FrmEquipes::goalSubject() const {
    GoalSubject subject;
    if (!m_figures.known)
        return subject;
    subject.who = QStringLiteral("l'équipe %1 (%2)")
                      .arg(m_figures.own.team)
                      .arg(shownName(m_figures.own.name));
    subject.points = m_figures.own.score;
    subject.ppd7 = m_figures.own.ppd7;
    subject.latest = m_figures.latest;
    subject.teams = latestTeamLines(m_history);
    return subject;
}

void FrmEquipes::showGoal() {
    if (!m_goal) {
        m_goal = new FrmObjectif(goalSubject(), this);
        m_goal->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_goal->show();
    m_goal->raise();
    m_goal->activateWindow();
}

void FrmEquipes::updateCommands() {
    const bool busy = BusyState::instance().busy();
    m_ui->bt_actualiser->setEnabled(!busy);
    m_ui->bt_enregistrer_suivies->setEnabled(!busy);
    m_ui->bt_objectif->setEnabled(!busy && m_figures.known);
}

} // namespace vemo
