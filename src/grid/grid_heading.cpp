#include "grid/grid_heading.h"

#include "grid/grid.h"

namespace vemo {

void headGrid(Grid& grid, const std::vector<GridColumn>& columns) {
    grid.setCols(int(columns.size()));
    for (int c = 0; c < int(columns.size()); ++c)
        grid.setColWidthTwips(c, columns[size_t(c)].widthTwips);
    grid.setRowHeightTwips(0, kHeaderHeightTwips);
    writeGridHeader(grid, columns);
}

void writeGridHeader(Grid& grid, const std::vector<GridColumn>& columns) {
    for (int c = 0; c < int(columns.size()); ++c) {
        grid.setTextAt(0, c, columns[size_t(c)].header);
        grid.setCenteredAt(0, c, columns[size_t(c)].centered);
    }
    grid.setFontSize(kGridFontSize);
}

} // namespace vemo
