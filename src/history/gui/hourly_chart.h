#pragma once

#include "history/hourly_gains.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

class QChart;

namespace vemo {

// The labels of the hourly chart's axis, one per slot: the update's local time, "20/12 14:00",
// a missing hour labelled by the hour it would have had; each unique (an hour that comes twice
// when the clocks go back gets a mark).
QStringList hourlyLabels(const std::vector<HourlyGain>& gains,
                         const std::vector<HourlySlot>& places);

// A chart of the points gained per update: a bar per update, an empty place per missing hour.
QChart* hourlyChart(const std::vector<HourlyGain>& gains, const QString& title,
                    const QColor& colour);

// Whether such a chart has a bar to draw.
bool hourlyChartHasBars(const std::vector<HourlyGain>& gains);

} // namespace vemo
