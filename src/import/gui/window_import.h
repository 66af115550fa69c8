#pragma once

#include "widgets/message_box.h"

#include <QString>

namespace vemo {

class Database;
class MainWindowLink;

// The import as the windows run it, on the same core as the headless one: the file is read
// as the import goes, behind frm_wait_maj, which shows (and the grids are cleared) once the
// file's head has been accepted. Both grids are then reloaded whole and the end message shows
// startTime and the end time. A refused file, however late the fault, leaves the database as it
// was, and the grids and nb_not_found show what they showed before. When the engine fails, nothing
// is stored and the rankings are shown again from their first page. Commands that touch the data
// are held off for the whole run.
void runWindowImport(Database& db, MainWindowLink& main, const QString& file,
                     const QString& startTime);

// How an import in the window ended: its message, and whether the file's day is stored.
struct WindowImportEnd {
    QString text;
    MessageIcon icon = MessageIcon::Information;
    bool stored = false;
};
// The same import (a team summary included), its end message returned instead of shown, so
// that the download says what each of its files did in one box; the times given are those of
// the import alone, from now.
WindowImportEnd importInWindow(Database& db, MainWindowLink& main, const QString& file);

} // namespace vemo
