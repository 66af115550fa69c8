#pragma once

#include "history/active_counts.h"
#include "history/gui/hourly_tab.h"
#include "history/history_series.h"
#include "history/member_columns.h"
#include "history/member_table.h"
#include "history/members_per_day.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class FrmHistorique;
}

class QModelIndex;

namespace vemo {

class Database;
class FrmObjectif;
class Grid;
class SubTeamTab;
struct GoalSubject;

// Every day kept: the members of the latest day with their gains over 24 hours, 7 and 30 days,
// the team's and a member's points day after day, the milestones of the day and who the
// chosen member is about to overtake.
class FrmHistorique : public QWidget {
    Q_OBJECT
public:
    FrmHistorique(Database& db, QWidget* parent);
    ~FrmHistorique() override;

    // Reads the history again and shows it, keeping the sort, the filter, the search and the
    // chosen member when the latest day still has the name.
    void reload();

    Grid* historyGrid() const;
    Grid* radarGrid() const;
    const MemberTable& table() const { return m_table; }
    int sortColumn() const { return int(m_sortColumn); }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void sortBy(int column, Qt::SortOrder order);
    // The member the radar and the chart follow, an index into table().rows; -1 for none.
    int chosenMember() const { return m_chosen; }
    void chooseMember(int row);
    // « Objectif » for the chosen member, opened once.
    void showGoal();
    FrmObjectif* goalWindow() const;
    SubTeamTab* subTeamTab() const { return m_subTeams; }
    const ActiveCounts& activeCounts() const { return m_counts; }
    // The members per day the tab « Membres » draws, read when the tab is first shown.
    const std::vector<MembersOfDay>& membersPerDay() const { return m_membersPerDay; }
    // Chooses the member of that name and brings its row in view, the filter and the search
    // cleared when they hide it; false when the latest day does not list the name.
    bool showMember(const QString& plieur);

private:
    void setUpGrids();
    void showTable();
    void headerClicked(int column);
    void currentCellChanged(const QModelIndex& current);
    void filterChanged();
    // m_order again from m_sorted, after a sort, a filter or a search.
    void applyFilter();
    void fillGrid();
    void fillSummary();
    void fillMilestones();
    void fillRadar();
    void fillChart();
    void showChosenInGrid();
    // The chosen member's points day after day, and the chart with them.
    void readChosenDays();
    void milestoneClicked(int row);
    void updateCommands();
    MemberFilter currentFilter() const;
    GoalSubject goalSubject() const;
    // Every day's rows read: only for the tab that shows them, once per reading.
    void fillMembersChart();

    Database& m_db;
    std::unique_ptr<Ui::FrmHistorique> m_ui;
    MemberTable m_table;
    ActiveCounts m_counts;
    std::vector<MembersOfDay> m_membersPerDay;
    bool m_membersRead = false;
    QString m_subTeamPattern;
    SubTeamTab* m_subTeams = nullptr;
    QPointer<FrmObjectif> m_goal;
    std::vector<TeamDay> m_team;
    std::vector<MemberDay> m_chosenDays;
    std::vector<HourlyGain> m_hourlyTeam;
    std::vector<HourlyGain> m_hourlyChosen;
    std::unique_ptr<HourlyTab> m_hourly;
    std::optional<MemberSorter> m_sorter;
    // Every row of m_table in the sort's order, and the rows the filter and the search keep,
    // in the order shown: the grid asks for the texts of the rows in view only.
    std::vector<int> m_sorted;
    std::vector<int> m_order;
    std::vector<QString> m_foldedNames; // searchFold() of each row's name, made on a search
    MemberColumn m_sortColumn = MemberColumn::Rank;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_chosen = -1;
    // Set while the window moves the grid's current cell itself.
    bool m_placingCurrent = false;
};

} // namespace vemo
