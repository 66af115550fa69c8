#pragma once

#include "report/day_report.h"

#include <QByteArray>

namespace vemo {

// The day's members as the official statistics' member matrix, extended:
// {"equipe": N, "nom": "...", "date": "yyyy-mm-dd", "membres": [["name","id","rank","score",
// "wus","gain_24h","gain_7d","ppd_7d"], [...], ...]}, the keys in that order; id is the
// register number (null when the member has none), rank the position in the team, null for
// any figure that is not known. UTF-8, one line, then a line end.
QByteArray reportJson(const DayReport& report);

} // namespace vemo
