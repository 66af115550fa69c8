#pragma once

#include <QFont>
#include <QString>
#include <functional>

class QBarSet;
class QChart;
class QXYSeries;

namespace vemo {

// The program's charts of days: small margins, square corners, the legend below in the small
// font the axes use too (given back in small).
QChart* newDayChart(QFont& small);

// What a line says of its point under the pointer: the day and the value, in French digits.
// x and y are the point's own (x as the line was given it).
using PointText = std::function<QString(double x, double y)>;

// The text of the point of a line nearest to the pointer's x: the series' name, then text of
// that point. Empty when the line has no point.
QString nearestPointText(const QXYSeries& series, double pointerX, const PointText& text);

// Under the pointer, over a line or one of its points, a tooltip with nearestPointText(); it
// goes when the pointer leaves the line.
void showPointsUnderPointer(QXYSeries* series, PointText text);
// The same for the bars of a set: text(index) for the bar under the pointer.
void showBarsUnderPointer(QBarSet* set, std::function<QString(int index)> text);

} // namespace vemo
