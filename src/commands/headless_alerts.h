#pragma once

#include <QString>

namespace vemo {

// Writes the day's alerts into a text file, for a scheduled run to mail; returns the exit
// status: 0 nothing to report, 4 alerts listed.
int runHeadlessAlerts(const QString& dbPath, const QString& path);

} // namespace vemo
