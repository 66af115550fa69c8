#pragma once

#include "store/history_store.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// The team's points on one day of the history, for a chart.
struct TeamDay {
    QDate day;
    qint64 points = 0;            // the points of the day's rows added up
    std::optional<qint64> gained; // since the previous day of the history; none on the first
};
std::vector<TeamDay> teamPointsPerDay(const std::vector<HistoryDay>& days);
std::vector<TeamDay> readTeamPointsPerDay(Database& db);

// A member's points on each day of the history that has the name (its first row there).
struct MemberDay {
    QDate day;
    std::optional<qint64> points; // none when the listing's text was not a number
};
std::vector<MemberDay> readMemberPointsPerDay(Database& db, const QString& plieur);

} // namespace vemo
