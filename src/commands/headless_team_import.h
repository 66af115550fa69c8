#pragma once

#include <QString>
#include <optional>

namespace vemo {

class Database;

// --import of an official team summary on a base already opened for writing: the team
// history's day stored in a transaction of its own, what it gave on standard output. Returns
// the exit statuses of --import (0 imported, 1 file refused, 2 database failure).
int runHeadlessTeamImport(Database& db, const QString& file, std::optional<quint32> team);

// The members-against-team check after an import of either file, on standard error when the
// members add up to more points than the team file gives the team.
void printTeamConsistency(Database& db);

} // namespace vemo
