#pragma once

#include "report/day_report.h"

#include <QByteArray>

namespace vemo {

// The day's members as the official statistics' member matrix, extended, after the team's
// own figures: {"equipe": N, "nom": "...", "date": "yyyy-mm-dd", "points": N,
// "source_points": "officiel" | "total des membres", "gain_24h": N, "ppd_7j": N, "rang": N,
// "actifs_7j": N, "actifs_50j": N, "nouveaux_30j": N (members, as in the history window's
// card), "membres": [["name","id","rank","score","wus","team_rank","qv_ref","gain_24h","gain_7d",
// "ppd_7d"], [...], ...]}, the keys in that order. As in the official matrix, id is the donor's
// number (never in the daily files: null) and rank the donor's rank among all donors (from an
// official summary; null otherwise); team_rank is the position in the team, qv_ref the
// register number. Null for any figure that is not known. UTF-8, one line, then a line end.
QByteArray reportJson(const DayReport& report);

} // namespace vemo
