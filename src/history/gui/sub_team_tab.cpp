/*
 * Lists the sub-teams of a member table in a sortable grid, and the members of the chosen one in a
 * list. show() rebuilds m_teams and ends in sortBy(), which rebuilds m_order, refreshes the grid
 * and calls choose(), which fills the list. m_order holds indexes into m_teams by shown row;
 * m_chosen is such an index too, not a row, so a sort does not change which sub-team it means. The
 * table given to show() is kept by pointer and must outlive its use here.
 */
#include "history/gui/sub_team_tab.h"

#include "common/french_digits.h"
#include "common/one_line.h"
#include "common/sub_team_pattern.h"
#include "grid/grid.h"
#include "grid/grid_heading.h"
#include "grid/ranking_columns.h"
#include "grid/row_copy.h"
#include "history/member_table.h"

#include <QCollator>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace vemo {

namespace {

// These numbers are the grid's columns: the widths and texts below follow the same order, and
// Count is how many there are.
enum Column : int { Rank, Name, Members, Active7, Points, Gain24, Gain7, Ppd7, Count };

const int kColumnTwips[Count] = {700, 1600, 900, 900, 1500, 1300, 1300, 1100};

std::vector<GridColumn> subTeamColumns() {
    const QString count = frenchDigits(qint64(9999999));
    const QString& points = widestPoints();
    // The minus sign leaves room for a loss in the two gains and in Ppd7.
    const QString loss = QLatin1Char('-') + points;
    return gridColumns(subTeamHeaders(), kColumnTwips,
                       {{count}, {}, {count}, {count}, {points}, {loss}, {loss}, {loss}});
}

QString grouped(const std::optional<qint64>& value) {
    return value ? frenchDigits(*value) : QString();
}

QString cell(const SubTeam& team, int column) {
    switch (column) {
    case Rank:
        return frenchDigits(team.rank);
    case Name:
        return team.name;
    case Members:
        return frenchDigits(team.members);
    case Active7:
        return frenchDigits(team.active7);
    case Points:
        return frenchDigits(team.points);
    case Gain24:
        return grouped(team.gain24);
    case Gain7:
        return grouped(team.gain7);
    case Ppd7:
        return grouped(team.ppd7);
    }
    return QString();
}

// Unknown values last whatever the order.
std::optional<qint64> keyOf(const SubTeam& team, int column) {
    switch (column) {
    case Rank:
        return team.rank;
    case Members:
        return team.members;
    case Active7:
        return team.active7;
    case Points:
        return team.points;
    case Gain24:
        return team.gain24;
    case Gain7:
        return team.gain7;
    case Ppd7:
        return team.ppd7;
    }
    // Name has no number: sortBy() compares names apart.
    return std::nullopt;
}

} // namespace

SubTeamTab::SubTeamTab(const Widgets& widgets, QObject* parent)
    : QObject(parent), m_widgets(widgets) {
    Grid* grid = m_widgets.grid;
    grid->setRows(1);
    headGrid(*grid, subTeamColumns());
    showInOrder(*grid, m_order,
                [this](int item, int column) { return cell(m_teams[size_t(item)], column); });
    enableRowCopy(m_widgets.members);
    connect(grid, &Grid::headerClicked, this, &SubTeamTab::headerClicked);
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    choose(current.row());
            });
}

void SubTeamTab::show(const MemberTable& table, const QString& pattern) {
    m_table = &table;
    m_teams.clear();
    // The old index means nothing in the new list; -1 makes sortBy() choose the first row.
    m_chosen = -1;
    const SubTeamPattern compiled = compileSubTeamPattern(pattern);
    if (pattern.isEmpty())
        m_widgets.title->setText(QStringLiteral("Aucun motif de sous-équipes : donnez-en un dans "
                                                "Paramètres, « Sous-équipes »."));
    else if (!compiled.expression)
        m_widgets.title->setText(compiled.problem);
    else {
        m_teams = vemo::subTeams(table, *compiled.expression);
        m_widgets.title->setText(
            table.empty()
                ? QStringLiteral("L'historique est vide.")
                : QStringLiteral("%1 sous-équipes le %2, selon le motif « %3 »")
                      .arg(frenchDigits(qint64(m_teams.size())),
                           table.latest.toString(QStringLiteral("dd/MM/yyyy")), oneLine(pattern)));
    }
    // Done in all cases: with no sub-teams it empties the grid and the member list.
    sortBy(m_sortColumn, m_sortOrder);
}

void SubTeamTab::headerClicked(int column) {
    if (column < 0 || column >= Count)
        return;
    // Rank and name start from the smallest, the figures from the largest.
    const Qt::SortOrder first =
        column == Rank || column == Name ? Qt::AscendingOrder : Qt::DescendingOrder;
    sortBy(column, orderAfterHeaderClick(column == m_sortColumn, m_sortOrder, first));
}

void SubTeamTab::sortBy(int column, Qt::SortOrder order) {
    m_sortColumn = column;
    m_sortOrder = order;
    const bool descending = order == Qt::DescendingOrder;
    m_order.resize(m_teams.size());
    // Starts again from the order of m_teams, so equal keys come out in that order, not in that of
    // the previous sort.
    std::iota(m_order.begin(), m_order.end(), 0);
    if (column == Name) {
        QCollator collator{QLocale(QLocale::French, QLocale::France)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            const int c = collator.compare(m_teams[size_t(a)].name, m_teams[size_t(b)].name);
            return descending ? c > 0 : c < 0;
        });
    } else {
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            const std::optional<qint64> ka = keyOf(m_teams[size_t(a)], column);
            const std::optional<qint64> kb = keyOf(m_teams[size_t(b)], column);
            // Known before unknown in both directions: 5, none, 9 gives 5, 9, none upwards and 9,
            // 5, none downwards.
            if (ka.has_value() != kb.has_value())
                return ka.has_value();
            // Two unknowns are equal: answering true both ways would break the sort's rules.
            if (!ka)
                return false;
            return descending ? *ka > *kb : *ka < *kb;
        });
    }
    Grid* grid = m_widgets.grid;
    grid->horizontalHeader()->setSortIndicator(column, order);
    // One row more than the sub-teams, for the heading.
    grid->setRows(int(m_order.size()) + 1);
    grid->sourcesChanged();
    grid->setTopRow(1);
    // The sub-team chosen stays chosen at its new row.
    const int chosen = m_chosen;
    // Otherwise choose() would find the sub-team already chosen and return before moving the
    // selection to its new row.
    m_chosen = -1;
    const auto at = std::find(m_order.begin(), m_order.end(), chosen);
    // If the chosen sub-team now stands third, this is row 2; with no earlier choice it is the
    // first row, or -1 when there is none.
    choose(at == m_order.end() ? (m_order.empty() ? -1 : 0) : int(at - m_order.begin()));
}

void SubTeamTab::choose(int shownRow) {
    const int team =
        shownRow >= 0 && size_t(shownRow) < m_order.size() ? m_order[size_t(shownRow)] : -1;
    // A row of -1 goes on even when nothing was chosen, so that the member list is emptied.
    if (team == m_chosen && team >= 0)
        return;
    // Set before the selection moves: setCurrentIndex() comes back here through currentChanged,
    // and that inner call then stops at the test above.
    m_chosen = team;
    QItemSelectionModel* selection = m_widgets.grid->selectionModel();
    const QModelIndex index = m_widgets.grid->model()->index(shownRow, 0);
    if (team >= 0 && selection->currentIndex().row() != shownRow)
        selection->setCurrentIndex(index,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    fillMembers();
}

void SubTeamTab::fillMembers() {
    QListWidget* list = m_widgets.members;
    list->clear();
    if (m_chosen < 0 || !m_table) {
        m_widgets.membersTitle->setText(QStringLiteral("Membres de la sous-équipe choisie"));
        return;
    }
    const SubTeam& team = m_teams[size_t(m_chosen)];
    m_widgets.membersTitle->setText(
        QStringLiteral("Membres de %1 : %2").arg(team.name, frenchDigits(team.members)));
    for (int row : team.rows) {
        const MemberRow& member = m_table->rows[size_t(row)];
        // The three texts go in by a single arg() call, so a name containing %3 stays as it is.
        const QString text =
            QStringLiteral("%1. %2 : %3 points")
                .arg(QString::number(member.pos), member.plieur,
                     member.points ? frenchDigits(*member.points) : QStringLiteral("—"));
        // The item adds itself to the list, which owns it. It shows the text on one line and keeps
        // the exact text in its data.
        auto* item = new QListWidgetItem(oneLine(text), list);
        item->setData(kExactTextRole, text);
    }
}

} // namespace vemo
