#pragma once

#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <vector>

namespace vemo {

class Grid;

// Every grid of the program is headed alike: row 0 holds the column titles, 300 twips high,
// and the whole grid is written in 10 points.
constexpr int kHeaderHeightTwips = 300;
constexpr int kGridFontSize = 10;
// Long loads write their rows in slices of this many, the windows repainting in between.
constexpr int kSlice = 5000;

struct GridColumn {
    QString header;
    int widthTwips;        // the design width, a minimum
    bool centered = false; // the header text
    // The widest texts the column must show whole (seven-digit positions, thirteen-digit
    // points, "nouveau"): the column is at least as wide as each in the grid's font.
    QStringList widest = QStringList();
    // Points and work units: shown in threes, whatever separators the stored text has.
    bool frenchDigits = false;
};

// One column per header, with its design width and the widest texts it must show.
std::vector<GridColumn> gridColumns(const QStringList& headers, const int* widthsTwips,
                                    const std::vector<QStringList>& widest);

// Column count, widths, header row height, texts and alignment, and the font size.
void headGrid(Grid& grid, const std::vector<GridColumn>& columns);
// The header texts and the font size again, as after Grid::clearTexts().
void writeGridHeader(Grid& grid, const std::vector<GridColumn>& columns);
// Every column in view at once: the grid is never narrower than its columns and a vertical
// scroll bar, and its window grows rather than hide the last one.
void keepEveryColumnInView(Grid& grid);
// The width a column gets in the grid's font: its design width, or more when its header or
// its widest value would not fit.
int columnWidthPixels(const Grid& grid, const GridColumn& column);

// A grid sorted by its header: the header clickable with its sort indicator, and row r (from
// 1) showing the item order[r - 1], each cell given by cell(item, column). The order is read
// at every paint: it must live as long as the grid.
void showInOrder(Grid& grid, const std::vector<int>& order,
                 std::function<QString(int item, int column)> cell);

// The order a click on a sortable header asks for: a second click on the same column turns
// the order round, a click on another column starts with that column's own first order.
inline Qt::SortOrder orderAfterHeaderClick(bool sameColumn, Qt::SortOrder current,
                                           Qt::SortOrder firstOrder) {
    if (!sameColumn)
        return firstOrder;
    return current == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
}

} // namespace vemo
