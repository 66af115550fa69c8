#pragma once

#include "grid/grid_heading.h"

namespace vemo {

// The columns of the main window's two ranking grids, in their order. Other windows that
// read or write those grids go by these names.
struct RankingColumn {
    enum : int { Pos, Folding, QvRef, Plieur, Points, Wu, Count };
};

// The widest values the grids must show whole: seven-digit positions, thirteen-digit points
// and ten-digit work units, in threes.
const QString& widestPosition();
const QString& widestPoints();
const QString& widestWorkUnits();

// Their titles, widths and the way their numbers are shown.
const std::vector<GridColumn>& rankingColumns();

} // namespace vemo
