#pragma once

#include "progression/progression.h"
#include "progression/progression_table.h"
#include "widgets/file_saving.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class FrmProgression;
}

namespace vemo {

class Database;
class Grid;

// The day's progression: each member of today's list beside the previous day, who climbed,
// who is new, who left, and the largest gains as a chart.
class FrmProgression : public QWidget {
    Q_OBJECT
public:
    FrmProgression(Database& db, QWidget* parent);
    ~FrmProgression() override;

    // Reads both days again and shows them, keeping the current sort.
    void reload();
    // Replaces the save dialog (tests answer it without a dialog).
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    Grid* progressionGrid() const;
    Grid* departedGrid() const;
    const Progression& progression() const { return m_progression; }
    int sortColumn() const { return int(m_sortColumn); }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void sortBy(int column, Qt::SortOrder order);

private:
    void setUpGrids();
    void headerClicked(int column);
    void showProgression();
    void fillGrid();
    void fillDeparted();
    void fillSummary();
    void fillChart();
    void exportCsv();
    QString suggestedExportPath();
    void updateCommands();

    Database& m_db;
    std::unique_ptr<Ui::FrmProgression> m_ui;
    FileChooser m_chooseFile;
    Progression m_progression;
    std::optional<ProgressionSorter> m_sorter;
    // The rows of m_progression in the order shown; the grid asks for the texts of the
    // rows in view only, so a sort of 100,000 members costs the sort and a redraw.
    std::vector<int> m_order;
    ProgressionColumn m_sortColumn = ProgressionColumn::Gain;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};

} // namespace vemo
