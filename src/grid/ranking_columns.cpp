#include "grid/ranking_columns.h"

#include "common/french_digits.h"

namespace vemo {

const QString& widestPosition() {
    static const QString text = QStringLiteral("9999999");
    return text;
}

const QString& widestPoints() {
    static const QString text = frenchDigits(qint64(9999999999999));
    return text;
}

const QString& widestWorkUnits() {
    static const QString text = frenchDigits(qint64(9999999999));
    return text;
}

const std::vector<GridColumn>& rankingColumns() {
    static const std::vector<GridColumn> columns = {
        {QStringLiteral("Pos"), 700, false, {widestPosition()}},
        {QStringLiteral("Folding"), 800, false, {widestPosition()}},
        {QStringLiteral("QV-ref"), 700},
        {QStringLiteral("Plieur"), 2700},
        {QStringLiteral("Points"), 1400, false, {widestPoints()}, true},
        {QStringLiteral("WU"), 1500, false, {widestWorkUnits()}, true},
    };
    return columns;
}

} // namespace vemo
