#pragma once

#include "teams/team_figures.h"

#include <QByteArray>
#include <QStringList>

namespace vemo {

// The radar's columns, as the window and the CSV head them.
QStringList teamRadarHeaders();

// The radar as CSV (the program's CSV: UTF-8 with byte-order mark, semicolons, CR LF): the
// header row, then the 5 teams before, the team, the 5 after; plain integers, dates
// dd/MM/yyyy, the team's own Écart, Jours and Date empty.
QByteArray teamRadarCsv(const TeamFigures& figures);

} // namespace vemo
