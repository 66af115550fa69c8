#pragma once

#include "month/month_ranking.h"

#include <QByteArray>
#include <QStringList>

namespace vemo {

// The leaderboard's columns, as the window and the CSV head them.
QStringList monthHeaders();

// The leaderboard as the program's CSV: plain integers, "Évol." as +3, -2, = or nouveau; the
// header row alone for a month the history does not hold.
QByteArray monthCsv(const MonthRanking& ranking);

} // namespace vemo
