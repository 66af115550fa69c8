#pragma once

#include <QFont>
#include <QtGlobal>

class QCategoryAxis;

namespace vemo {

// Where a value axis starts: at 0 (amounts, gains), or just below its lowest value (a
// member's points, whose changes would be a flat line seen from 0).
enum class AxisStart { Zero, Lowest };

// A value axis whose figures are written in threes like the grids' ("1 250 000"): Qt's own
// value axis only knows printf formats. Steps of 1, 2 or 5 × 10^n cut the range from low to
// high (0 included when it starts at zero) into about three parts, in whole numbers, so that
// a range of a few points does not repeat "0 0 1 1".
QCategoryAxis* frenchValueAxis(qint64 low, qint64 high, const QFont& font,
                               AxisStart start = AxisStart::Zero);

// The step such an axis takes over a range of span.
qint64 frenchAxisStep(qint64 span);

} // namespace vemo
