#pragma once

#include <QString>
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
    int widthTwips;
    bool centered = false; // the header text
};

// Column count, widths, header row height, texts and alignment, and the font size.
void headGrid(Grid& grid, const std::vector<GridColumn>& columns);
// The header texts and the font size again, as after Grid::clearTexts().
void writeGridHeader(Grid& grid, const std::vector<GridColumn>& columns);

} // namespace vemo
