#pragma once

#include "history/sub_teams.h"

#include <QObject>
#include <QString>
#include <vector>

class QLabel;
class QListWidget;

namespace vemo {

class Grid;
struct MemberTable;

// The tab « Sous-équipes » of the history window: the sub-teams of the latest day, sortable,
// and the members of the one chosen.
class SubTeamTab : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QLabel* title;
        Grid* grid;
        QLabel* membersTitle;
        QListWidget* members;
    };
    SubTeamTab(const Widgets& widgets, QObject* parent);

    // The table's sub-teams under the pattern (empty: none set; problem: why it is refused).
    void show(const MemberTable& table, const QString& pattern);
    const std::vector<SubTeam>& subTeams() const { return m_teams; }
    // A sub-team by its row in the grid's order (from 0); -1 for none.
    void choose(int shownRow);
    void sortBy(int column, Qt::SortOrder order);

private:
    void headerClicked(int column);
    void fillMembers();

    Widgets m_widgets;
    const MemberTable* m_table = nullptr;
    std::vector<SubTeam> m_teams;
    std::vector<int> m_order;
    int m_chosen = -1;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace vemo
