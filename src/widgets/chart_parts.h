#pragma once

#include <QColor>
#include <QLineSeries>
#include <QPen>
#include <QString>
#include <algorithm>
#include <limits>

namespace vemo {

// The lowest and highest of the values a chart draws, for its axis.
struct ValueRange {
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = std::numeric_limits<qint64>::min();
    void add(qint64 value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    bool empty() const { return low > high; }
};

// A line of the program's charts: two pixels wide, a point on every day.
inline QLineSeries* chartLine(const QString& name, const QColor& colour) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(colour);
    pen.setWidth(2);
    series->setPen(pen);
    series->setPointsVisible(true);
    return series;
}

} // namespace vemo
