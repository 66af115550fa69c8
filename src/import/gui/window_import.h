#pragma once

#include <QString>

namespace vemo {

class Database;
class MainWindowLink;

// The import as the windows run it, on the same core as the headless one. The file is read
// and checked before anything is touched: a refused file leaves the grids, nb_not_found and
// the database as they were. Then the grids are cleared, the import runs behind frm_wait_maj,
// both grids are reloaded whole and the end message shows startTime and the end time. When
// the engine fails, nothing is stored and the rankings are shown again from their first page.
// Commands that touch the data are held off for the whole run.
void runWindowImport(Database& db, MainWindowLink& main, const QString& file,
                     const QString& startTime);

} // namespace vemo
