#pragma once

#include "teams/team_figures.h"

#include <QByteArray>
#include <vector>

namespace vemo {

// How far ahead the crossings look, in days (the last one counts).
constexpr qint64 kCrossingDays = 365;

// Every team of the latest team day (kept around the team or followed) that passes the team,
// or that the team passes, within kCrossingDays at their PPD 7 j: Écart, Jours and Date as the
// radar computes them, by Jours, ties by rank. The team's own line first; none when the team
// is not kept on the latest day.
std::vector<TeamLine> teamCrossings(const TeamHistory& history);

// As the radar's CSV: its header, the team's own line first (Écart, Jours, Date empty).
QByteArray teamCrossingsCsv(const std::vector<TeamLine>& crossings);

} // namespace vemo
