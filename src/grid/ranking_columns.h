#pragma once

#include "grid/grid_heading.h"

namespace vemo {

// The columns of the main window's two ranking grids, in their order. Other windows that
// read or write those grids go by these names.
struct RankingColumn {
    enum : int { Pos, Folding, QvRef, Plieur, Points, Wu, Count };
};

// Their titles and widths.
const std::vector<GridColumn>& rankingColumns();

} // namespace vemo
