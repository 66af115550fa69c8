#pragma once

#include <QString>
#include <optional>

namespace vemo {

// Imports a daily file without any window, for a scheduled task. Prints the result on
// standard output (or the refusal on standard error) and returns the exit status of
// exit_status.h: imported, file refused (also a listing older than today's unless acceptOlder,
// or dated more than a day ahead of the clock), database failure, or nothing new (the listing
// is today's already). team reads an official summary; without it, the team number of the
// settings does.
int runHeadlessImport(const QString& dbPath, const QString& file,
                      std::optional<quint32> team = std::nullopt, bool acceptOlder = false);

class Database;

// The same on a base already opened for writing (the download imports through it too).
// wentIn: what an earlier step of the same run stored ("Résumé des équipes du 01/04 importé"),
// said before a refusal instead of the base being unchanged.
int importDailyFile(Database& db, const QString& file, std::optional<quint32> team,
                    bool acceptOlder = false, const QString& wentIn = QString());

} // namespace vemo
