#pragma once

#include "month/month_ranking.h"

#include <QCollatorSortKey>
#include <QWidget>
#include <memory>
#include <vector>

namespace Ui {
class FrmMois;
}

namespace vemo {

class Database;
class Grid;

// « Classement du mois »: the members ranked by the points of a calendar month, their
// movement against the month before, and the team's month above them.
class FrmMois : public QWidget {
    Q_OBJECT
public:
    FrmMois(Database& db, QWidget* parent);
    ~FrmMois() override;

    // Reads the months again and shows the one chosen (the latest when it is gone), keeping
    // the sort and the search.
    void reload();
    // Shows the month holding day (a month the history does not cover shows nothing).
    void showMonth(const QDate& day);

    Grid* monthGrid() const;
    const MonthRanking& ranking() const { return m_ranking; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void sortBy(int column, Qt::SortOrder order);

private:
    void monthChosen(int index);
    void readMonth(const QDate& month);
    void fillTeamLine();
    void headerClicked(int column);
    void applySearch();
    void updateCommands();

    Database& m_db;
    std::unique_ptr<Ui::FrmMois> m_ui;
    std::vector<QDate> m_months; // newest first, as the chooser lists them
    MonthRanking m_ranking;
    std::vector<int> m_sorted; // lines in the sort's order
    std::vector<int> m_order;  // those the search keeps, as shown
    std::vector<QString> m_folded;
    std::vector<QCollatorSortKey> m_nameKeys; // made on the first sort by name
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_filling = false;
};

} // namespace vemo
