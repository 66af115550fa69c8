/*
 * Shows one month's leaderboard from the stored history in a grid, with a line on the team, a
 * choice of month, a search by name and a sort by column. Data runs one way: reload() lists the
 * months, readMonth() fills m_ranking, sortBy() puts indexes into its lines in m_sorted, and
 * applySearch() keeps the matching ones in m_order, which the grid shows. Each step ends by
 * calling the next, so a change at one stage refreshes all that follow. The indexes and cached
 * name keys hold for the current m_ranking only and are dropped before it is replaced.
 */
#include "month/gui/frm_mois.h"

#include "app_version.h"
#include "common/french_digits.h"
#include "common/search_fold.h"
#include "grid/grid.h"
#include "grid/grid_heading.h"
#include "grid/ranking_columns.h"
#include "month/month_csv.h"
#include "store/history_store.h"
#include "store/store_error.h"
#include "teams/team_figures.h"
#include "ui_frm_mois.h"
#include "widgets/busy_state.h"
#include "widgets/design_font.h"
#include "widgets/escape_closes.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace vemo {

namespace {

const QString kWindowName = QStringLiteral("frm_mois");
const QString kDayFormat = QStringLiteral("dd/MM/yyyy");

// Widths, widest texts and the grid's column numbers all follow this order, so a new column needs
// its place in each list. Count must stay last: it sizes the widths and bounds the column checks.
enum Column : int { Rank, Movement, Plieur, QvRef, MonthPoints, Points, ActiveDays, Count };

const int kColumnTwips[Count] = {800, 1000, 3000, 900, 1600, 1700, 1100};

std::vector<GridColumn> monthColumns() {
    const QString& pos = widestPosition();
    const QString& points = widestPoints();
    const std::vector<QStringList> widest = {{pos},
                                             {QStringLiteral("nouveau"), QStringLiteral("▲") + pos},
                                             {},
                                             {QStringLiteral("9999999")},
                                             {points},
                                             {points},
                                             {QStringLiteral("31")}};
    return gridColumns(monthHeaders(), kColumnTwips, widest);
}

QString cell(const MonthLine& line, int column) {
    switch (column) {
    case Rank:
        return frenchDigits(line.rank);
    case Movement:
        return movementText(line);
    case Plieur:
        return line.plieur;
    case QvRef:
        return line.qvRef;
    case MonthPoints:
        return frenchDigits(line.monthPoints);
    case Points:
        // A line without points gets an empty cell, distinct from a real 0.
        return line.points ? frenchDigits(*line.points) : QString();
    case ActiveDays:
        return QString::number(line.activeDays);
    }
    return QString();
}

// The movement as a number to sort by: up first, "nouveau" last.
qint64 movementKey(const MonthLine& line) {
    // From 12th to 9th gives 3, from 5th to 8th gives -3. The smallest value keeps "nouveau" below
    // any real movement, hence last in descending order, the one a first click asks for.
    return line.previousRank ? *line.previousRank - line.rank : std::numeric_limits<qint64>::min();
}

// Plieur has no case here: sortBy() compares names by collation instead.
qint64 numberKey(const MonthLine& line, int column) {
    switch (column) {
    case Rank:
        return line.rank;
    case Movement:
        return movementKey(line);
    case QvRef:
        // A missing reference counts as the largest, so ascending order puts it at the end.
        return line.qvRef.isEmpty() ? std::numeric_limits<qint64>::max() : line.qvRef.toLongLong();
    case MonthPoints:
        return line.monthPoints;
    case Points:
        return line.points.value_or(std::numeric_limits<qint64>::min());
    case ActiveDays:
        return line.activeDays;
    }
    return 0;
}

QString shownCountText(size_t count) {
    if (count == 0)
        return QStringLiteral("aucun plieur affiché");
    if (count == 1)
        return QStringLiteral("1 plieur affiché");
    return QStringLiteral("%1 plieurs affichés").arg(frenchDigits(qint64(count)));
}

// Expects a positive change for places gained. The arrow stands for the sign, so -3 reads ▼3.
QString changeText(qint64 change) {
    if (change > 0)
        return QStringLiteral("▲%1").arg(frenchDigits(change));
    if (change < 0)
        return QStringLiteral("▼%1").arg(frenchDigits(-change));
    return QStringLiteral("=");
}

} // namespace

FrmMois::FrmMois(Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window), m_db(db), m_ui(std::make_unique<Ui::FrmMois>()) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    setWindowTitle(QStringLiteral("Mois") + kVersionSuffix);
    restoreWindowPlace(this, kWindowName);
    closeOnEscape(this);
    Grid* grid = m_ui->grille_mois;
    // Row 0 is the heading, so one row means an empty list.
    grid->setRows(1);
    headGrid(*grid, monthColumns());
    // The item is an index into m_ranking.lines, and the text is looked up when asked for: m_order
    // must never hold an index the current lines lack.
    showInOrder(*grid, m_order, [this](int item, int column) {
        return cell(m_ranking.lines[size_t(item)], column);
    });
    connect(grid, &Grid::headerClicked, this, &FrmMois::headerClicked);
    connect(m_ui->cbo_mois, &QComboBox::currentIndexChanged, this, &FrmMois::monthChosen);
    connect(m_ui->txt_recherche, &QLineEdit::textChanged, this, &FrmMois::applySearch);
    connect(m_ui->bt_actualiser, &QPushButton::clicked, this, &FrmMois::reload);
    connect(&BusyState::instance(), &BusyState::busyChanged, this, &FrmMois::updateCommands);
    reload();
}

FrmMois::~FrmMois() {
    saveWindowPlace(this, kWindowName);
}

Grid* FrmMois::monthGrid() const {
    return m_ui->grille_mois;
}

void FrmMois::reload() {
    if (BusyState::instance().busy())
        return;
    // Kept before readMonth() replaces m_ranking, so that the same month can be selected again.
    const QDate chosen = m_ranking.month;
    m_months.clear();
    try {
        std::vector<QDate> days;
        for (const HistoryDay& day : readHistoryDays(m_db))
            days.push_back(day.day);
        m_months = historyMonths(days);
    } catch (const StoreError& error) {
        showMessage(this,
                    QStringLiteral("Impossible de lire l'historique dans la base\n\n%1")
                        .arg(error.describe()),
                    MessageIcon::Error);
    }
    // An entry of the combo and its month share one index, so the order is settled before the
    // combo is filled.
    std::reverse(m_months.begin(), m_months.end());
    // Clearing and filling the combo move its current index; the flag keeps monthChosen() from
    // reading a month at each such move.
    m_filling = true;
    m_ui->cbo_mois->clear();
    // The first entry serves when the month shown before is no longer listed.
    int index = 0;
    for (size_t i = 0; i < m_months.size(); ++i) {
        m_ui->cbo_mois->addItem(monthName(m_months[i]));
        if (m_months[i] == chosen)
            index = int(i);
    }
    m_filling = false;
    m_ui->cbo_mois->setEnabled(!m_months.empty());
    if (m_months.empty()) {
        readMonth(QDate());
    } else {
        // Selecting the month already held makes monthChosen() skip it, so the explicit read below
        // is what picks up days added since.
        m_ui->cbo_mois->setCurrentIndex(index);
        readMonth(m_months[size_t(index)]);
    }
    updateCommands();
}

// Any day of the month will do: 17/03 is looked up as 01/03. The combo's signal then does the
// reading through monthChosen(); a month not listed changes nothing.
void FrmMois::showMonth(const QDate& day) {
    const QDate month(day.year(), day.month(), 1);
    const auto at = std::find(m_months.begin(), m_months.end(), month);
    if (at != m_months.end())
        m_ui->cbo_mois->setCurrentIndex(int(at - m_months.begin()));
}

void FrmMois::monthChosen(int index) {
    if (m_filling || index < 0 || size_t(index) >= m_months.size())
        return;
    if (m_months[size_t(index)] != m_ranking.month)
        readMonth(m_months[size_t(index)]);
}

void FrmMois::readMonth(const QDate& month) {
    BusyScope busy;
    // The caches are checked by size alone, so they must be emptied here: two months of 40 lines
    // each would otherwise share names.
    m_order.clear();
    m_sorted.clear();
    m_folded.clear();
    m_nameKeys.clear();
    // The grid drops its rows before the lines go, so a repaint behind the error message asks for
    // no vanished line.
    m_ui->grille_mois->setRows(1);
    m_ranking = MonthRanking();
    if (month.isValid()) {
        try {
            m_ranking = readMonthRanking(m_db, month);
            addTeamMonth(m_ranking, readTeamHistory(m_db));
        } catch (const StoreError& error) {
            // addTeamMonth() may fail after the ranking was read; starting afresh avoids showing a
            // month half filled.
            m_ranking = MonthRanking();
            showMessage(this,
                        QStringLiteral("Impossible de lire l'historique dans la base\n\n%1")
                            .arg(error.describe()),
                        MessageIcon::Error);
        }
    }
    fillTeamLine();
    // The column and order in use carry over to the new month, and this call also fills the grid.
    sortBy(m_sortColumn, m_sortOrder);
}

void FrmMois::fillTeamLine() {
    const MonthRanking& r = m_ranking;
    if (!r.known) {
        m_ui->lbl_periode->setText(QStringLiteral("—"));
        m_ui->lbl_equipe_mois->setText(QStringLiteral("L'historique est vide : chaque mise à "
                                                      "jour y ajoutera le classement du jour."));
        return;
    }
    QString period =
        QStringLiteral("du %1 au %2").arg(r.base.toString(kDayFormat), r.end.toString(kDayFormat));
    if (r.partial)
        period += QStringLiteral(", ") + partialText(r);
    m_ui->lbl_periode->setText(period);
    const TeamMonth& team = r.team;
    QString text =
        QStringLiteral("Équipe : %1 points du mois%2")
            .arg(team.points ? frenchDigits(*team.points) : QStringLiteral("—"),
                 team.pointsFromMembers ? QStringLiteral(" (somme des plieurs)") : QString());
    // The change is shown only beside a rank: rank 12 with a change of 3 adds " · rang 12 (▲3)".
    if (team.rank) {
        text += QStringLiteral(" · rang %1").arg(frenchDigits(*team.rank));
        if (team.rankChange)
            text += QStringLiteral(" (%1)").arg(changeText(*team.rankChange));
    }
    text += QStringLiteral(" · plieur du mois : %1")
                .arg(team.memberOfMonth.isEmpty() ? QStringLiteral("aucun") : team.memberOfMonth);
    m_ui->lbl_equipe_mois->setText(text);
}

void FrmMois::headerClicked(int column) {
    if (column < 0 || column >= Count)
        return;
    // A column's first order: ranks, names and references from the smallest, figures from the
    // largest.
    const Qt::SortOrder first = column == Rank || column == Plieur || column == QvRef
                                    ? Qt::AscendingOrder
                                    : Qt::DescendingOrder;
    sortBy(column, orderAfterHeaderClick(column == m_sortColumn, m_sortOrder, first));
}

void FrmMois::sortBy(int column, Qt::SortOrder order) {
    if (column < 0 || column >= Count)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    const std::vector<MonthLine>& lines = m_ranking.lines;
    m_sorted.resize(lines.size());
    // Starting from the order of the lines lets the stable sorts keep it among equals; ascending
    // rank is that order already and needs no sort.
    std::iota(m_sorted.begin(), m_sorted.end(), 0);
    // Descending turns the comparison round rather than reversing the result, which would also
    // reverse the ties.
    const bool descending = order == Qt::DescendingOrder;
    if (column == Plieur) {
        // Keyed once per month read: a second sort by name costs the sort alone.
        if (m_nameKeys.size() != lines.size()) {
            // French collation places accented names among their plain neighbours instead of after
            // Z.
            QCollator collator{QLocale(QLocale::French, QLocale::France)};
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            m_nameKeys.clear();
            m_nameKeys.reserve(lines.size());
            for (const MonthLine& line : lines)
                m_nameKeys.push_back(collator.sortKey(line.plieur));
        }
        const std::vector<QCollatorSortKey>& keys = m_nameKeys;
        std::stable_sort(m_sorted.begin(), m_sorted.end(), [&](int a, int b) {
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return descending ? c > 0 : c < 0;
        });
    } else if (column != Rank || descending) {
        // The leaderboard's own order breaks ties.
        std::stable_sort(m_sorted.begin(), m_sorted.end(), [&](int a, int b) {
            const qint64 ka = numberKey(lines[size_t(a)], column);
            const qint64 kb = numberKey(lines[size_t(b)], column);
            return descending ? ka > kb : ka < kb;
        });
    }
    m_ui->grille_mois->horizontalHeader()->setSortIndicator(column, order);
    applySearch();
}

void FrmMois::applySearch() {
    // Case and accents aside: "zoe" finds "Zoé".
    const QString search = searchFold(m_ui->txt_recherche->text().trimmed());
    // Folded names are made at the first search of a month and follow the order of the lines, so
    // sorting again leaves them valid.
    if (!search.isEmpty() && m_folded.size() != m_ranking.lines.size()) {
        m_folded.clear();
        m_folded.reserve(m_ranking.lines.size());
        for (const MonthLine& line : m_ranking.lines)
            m_folded.push_back(searchFold(line.plieur));
    }
    m_order.clear();
    m_order.reserve(m_sorted.size());
    // Walking m_sorted keeps the chosen sort among the matches.
    for (int i : m_sorted) {
        if (search.isEmpty() || m_folded[size_t(i)].contains(search))
            m_order.push_back(i);
    }
    Grid* grid = m_ui->grille_mois;
    // One more row for the heading: 3 matches make 4 rows.
    grid->setRows(int(m_order.size()) + 1);
    // Another sort or search can give the same number of rows, so the grid is told of the change
    // apart from the count.
    grid->sourcesChanged();
    grid->setTopRow(1);
    m_ui->nb_affiches->setText(shownCountText(m_order.size()));
}

void FrmMois::updateCommands() {
    const bool busy = BusyState::instance().busy();
    m_ui->bt_actualiser->setEnabled(!busy);
    // With no month to choose, the combo stays disabled even when idle.
    m_ui->cbo_mois->setEnabled(!busy && !m_months.empty());
}

} // namespace vemo
