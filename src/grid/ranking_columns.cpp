#include "grid/ranking_columns.h"

namespace vemo {

const std::vector<GridColumn>& rankingColumns() {
    static const std::vector<GridColumn> columns = {
        {QStringLiteral("Pos"), 700},     {QStringLiteral("Folding"), 800},
        {QStringLiteral("QV-ref"), 700},  {QStringLiteral("Plieur"), 2700},
        {QStringLiteral("Points"), 1400}, {QStringLiteral("WU"), 1500},
    };
    return columns;
}

} // namespace vemo
