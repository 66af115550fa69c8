#pragma once

#include "commands/exit_status.h"

#include <QString>
#include <optional>

namespace vemo {

// Imports a directory of daily files into the history without any window, with a progress
// percentage on standard error when it is a terminal; team, when given, takes the place of
// the settings' team number. Returns the exit status.
int runHeadlessHistory(const QString& dbPath, const QString& dir, std::optional<quint32> team);

// Writes the member table of the latest day as CSV without any window. Returns the exit
// statuses of --progression: 0 written, 1 file refused or not written, 2 database failure,
// 3 an empty history (the file holds the header row alone).
int runHeadlessMemberTable(const QString& dbPath, const QString& csvPath);

} // namespace vemo
