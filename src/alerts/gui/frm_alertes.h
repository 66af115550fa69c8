#pragma once

#include "alerts/day_alerts.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace Ui {
class FrmAlertes;
}

namespace vemo {

class Database;
class Grid;

// « Alertes du jour »: the day's alerts one row each (kind, member or team, what happened,
// figure), sorted by a header, filtered by kind, searched, copied as TSV. A double-click asks
// for the member's history or the teams window; the main window answers.
class FrmAlertes : public QWidget {
    Q_OBJECT
public:
    FrmAlertes(Database& db, QWidget* parent);
    ~FrmAlertes() override;

    // Reads the alerts again and shows them, keeping the sort, the kind and the search.
    void reload();
    // Shows these alerts instead of reading them (what reload() does with what it read).
    void showAlerts(DayAlerts alerts);

    Grid* alertsGrid() const;
    const DayAlerts& alerts() const { return m_alerts; }
    // The alerts shown, indexes into alerts().alerts, in the order shown.
    const std::vector<int>& shownOrder() const { return m_order; }
    void sortBy(int column, Qt::SortOrder order);
    // The shown rows as the clipboard gets them from "Copier": headers, then one line a row.
    QString shownRowsText() const;

signals:
    void memberAsked(const QString& plieur);
    void teamAsked(quint32 team);

private:
    void setUpGrid();
    void fillKinds();
    void applyFilter();
    void headerClicked(int column);
    void rowActivated(int row);
    void updateCommands();

    Database& m_db;
    std::unique_ptr<Ui::FrmAlertes> m_ui;
    DayAlerts m_alerts;
    std::vector<QString> m_folded;
    std::vector<int> m_order;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace vemo
