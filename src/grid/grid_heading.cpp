#include "grid/grid_heading.h"

#include "grid/grid.h"
#include "grid/twips.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace vemo {

namespace {
// Room the header keeps for its sort arrow beside the title.
constexpr int kSortArrowRoom = 16;
} // namespace

void headGrid(Grid& grid, const std::vector<GridColumn>& columns) {
    grid.setCols(int(columns.size()));
    grid.setRowHeightTwips(0, kHeaderHeightTwips);
    writeGridHeader(grid, columns);
    for (int c = 0; c < int(columns.size()); ++c) {
        grid.setColumnWidth(c, columnWidthPixels(grid, columns[size_t(c)]));
        grid.setFrenchDigitsColumn(c, columns[size_t(c)].frenchDigits);
    }
}

void writeGridHeader(Grid& grid, const std::vector<GridColumn>& columns) {
    for (int c = 0; c < int(columns.size()); ++c) {
        grid.setTextAt(0, c, columns[size_t(c)].header);
        grid.setCenteredAt(0, c, columns[size_t(c)].centered);
    }
    grid.setFontSize(kGridFontSize);
}

void keepEveryColumnInView(Grid& grid) {
    int width = 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < grid.cols(); ++c)
        width += grid.columnWidth(c);
    grid.setMinimumWidth(width);
}

int columnWidthPixels(const Grid& grid, const GridColumn& column) {
    // The cell draws its text inside the focus frame's margins, one pixel more on each side.
    const int cellMargin =
        2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 2;
    const int headerMargin =
        2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid.horizontalHeader()) +
        kSortArrowRoom;
    const QFontMetrics metrics(grid.font());
    int value = 0;
    for (const QString& text : column.widest)
        value = std::max(value, metrics.horizontalAdvance(text) + cellMargin);
    const int header =
        QFontMetrics(grid.horizontalHeader()->font()).horizontalAdvance(column.header) +
        headerMargin;
    // Columns sized from their values make room for their titles too; the others keep the
    // design width their titles were laid out for.
    if (column.widest.isEmpty())
        return twipsToPixels(column.widthTwips);
    return std::max({twipsToPixels(column.widthTwips), value, header});
}

std::vector<GridColumn> gridColumns(const QStringList& headers, const int* widthsTwips,
                                    const std::vector<QStringList>& widest) {
    std::vector<GridColumn> columns;
    columns.reserve(size_t(headers.size()));
    for (int c = 0; c < headers.size(); ++c)
        columns.push_back({headers.at(c), widthsTwips[c], false, widest.at(size_t(c))});
    return columns;
}

void showInOrder(Grid& grid, const std::vector<int>& order,
                 std::function<QString(int item, int column)> cell) {
    grid.setHeaderClickable(true);
    grid.horizontalHeader()->setSortIndicatorShown(true);
    grid.setTextSource([&order, cell = std::move(cell)](int row, int col) {
        const size_t i = size_t(row - 1);
        if (i >= order.size())
            return QString();
        return cell(order[i], col);
    });
}

} // namespace vemo
