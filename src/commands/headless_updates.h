#pragma once

#include <QString>

namespace vemo {

// The hours --releves lists when --heures is not given.
constexpr int kDefaultUpdateHours = 48;

// Writes the team's updates of the hours before the latest as CSV without any window
// (--releves). Returns the exit statuses of --tableau: 0 written, 1 file refused or not
// written, 2 database failure, 3 no update held (the file holds the header row alone).
int runHeadlessUpdates(const QString& dbPath, const QString& csvPath, int hours);

} // namespace vemo
