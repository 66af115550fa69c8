#pragma once

#include <QString>

namespace vemo {

// Imports a daily file without any window, for a scheduled task. Prints the result on
// standard output (or the refusal on standard error) and returns the exit status:
// 0 imported, 1 file refused, 2 database failure.
int runHeadlessImport(const QString& dbPath, const QString& file);

} // namespace vemo
