#pragma once

#include <QString>

namespace vemo {

class Database;

// The pattern of the setting "Sous-équipes" (parms.sous_equipes); empty for none, or for a
// database that predates the setting.
QString readSubTeamPattern(Database& db);
// Writes it inside the caller's transaction when one is open (empty stores NULL), adding the
// column first to a database that predates it.
void writeSubTeamPattern(Database& db, const QString& pattern);

} // namespace vemo
