#pragma once

#include <QString>

namespace vemo {

// Writes the day's progression as CSV without any window; returns the exit status.
int runHeadlessProgression(const QString& dbPath, const QString& csvPath);

} // namespace vemo
