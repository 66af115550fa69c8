#pragma once

#include "commands/exit_status.h"

#include <QString>

namespace vemo {

// Writes the day's progression as CSV without any window (largest gain first); returns the
// exit status.
int runHeadlessProgression(const QString& dbPath, const QString& csvPath);

} // namespace vemo
