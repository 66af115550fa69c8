#pragma once

#include <QString>
#include <optional>

namespace vemo {

// Imports a daily file without any window, for a scheduled task. Prints the result on
// standard output (or the refusal on standard error) and returns the exit status:
// 0 imported, 1 file refused, 2 database failure. team reads an official summary; without it,
// the team number of the settings does.
int runHeadlessImport(const QString& dbPath, const QString& file,
                      std::optional<quint32> team = std::nullopt);

class Database;

// Exit statuses of --import.
constexpr int kImported = 0;
constexpr int kFileRefused = 1;
constexpr int kDatabaseFailure = 2;

// The same on a base already opened for writing (the download imports through it too).
int importDailyFile(Database& db, const QString& file, std::optional<quint32> team);

} // namespace vemo
