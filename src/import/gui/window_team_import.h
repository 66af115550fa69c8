#pragma once

#include "import/gui/window_import.h"

#include <QString>

namespace vemo {

class Database;
class MainWindowLink;

// The import of an official team summary from "Mise à jour": the team history's day stored in
// a transaction of its own, the member rankings and grids left as they are, the windows that
// show the teams refreshed, the end message with the team's rank. A refused file or an engine
// failure leaves the database as it was and says why.
void runWindowTeamImport(Database& db, MainWindowLink& main, const QString& file,
                         const QString& startTime);
// The same, its end message returned instead of shown.
WindowImportEnd teamImportInWindow(Database& db, MainWindowLink& main, const QString& file,
                                   const QString& startTime);

} // namespace vemo
