#pragma once

#include "teams/team_figures.h"
#include "teams/team_hourly.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class FrmEquipes;
}

namespace vemo {

class Database;
class FrmObjectif;
class Grid;
struct GoalSubject;

// The team among all teams on the latest team day: its card (rank and its changes, score,
// gains, PPD 7 j, projected ranks), the radar of the teams just before and after it, its rank
// and points gained day after day, and the followed teams, editable.
class FrmEquipes : public QWidget {
    Q_OBJECT
public:
    FrmEquipes(Database& db, QWidget* parent);
    ~FrmEquipes() override;

    // Reads the team history again and shows it, keeping the sort.
    void reload();

    Grid* radarGrid() const;
    const TeamFigures& figures() const { return m_figures; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // A column of the radar, or -1 for the day's order.
    void sortBy(int column, Qt::SortOrder order);
    // Stores the followed teams typed; false (with a message) when one is not a number.
    bool saveFollowedTeams();
    // The lines the grid shows: the radar, or every crossing within the year.
    const std::vector<TeamLine>& shownLines() const;
    // « Objectif » for the team, opened once.
    FrmObjectif* goalWindow() const;
    void showGoal();
    // Brings the team's radar row in view and selects it; false when the radar lacks it.
    bool showTeam(quint32 team);

private:
    void setUpGrid();
    void fillCard();
    void fillGrid();
    void fillChart();
    void fillHourlyRanks();
    void fillFollowed();
    void headerClicked(int column);
    void updateCommands();
    GoalSubject goalSubject() const;

    Database& m_db;
    std::unique_ptr<Ui::FrmEquipes> m_ui;
    TeamHistory m_history;
    TeamFigures m_figures;
    std::vector<TeamLine> m_crossings;
    HourlyRanks m_hourlyRanks;
    std::vector<size_t> m_order; // shown lines in the order shown
    QPointer<FrmObjectif> m_goal;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace vemo
