#pragma once

#include "history/hourly_gains.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

class QChart;

namespace vemo {

// A chart of the points gained per update: a bar per update, an empty place per missing hour.
QChart* hourlyChart(const std::vector<HourlyGain>& gains, const QString& title,
                    const QColor& colour);

// Whether such a chart has a bar to draw.
bool hourlyChartHasBars(const std::vector<HourlyGain>& gains);

} // namespace vemo
