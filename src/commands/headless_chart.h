#pragma once

#include "commands/report_output.h"

#include <QString>

namespace vemo {

// Draws the team's points gained per day over the last days (PNG) without any window.
// Returns the exit statuses of --tableau; with an empty history nothing is written (3).
int runHeadlessChart(const QString& dbPath, const QString& file, int days, ChartPainter paint);

} // namespace vemo
