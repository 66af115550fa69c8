#pragma once

#include "teams/goal_planner.h"

#include <QString>
#include <optional>

namespace vemo {

// "points=N" or "rang=N" (N a count from 1) as a goal without its date; none otherwise.
std::optional<Goal> goalFromText(const QString& text);

// Prints what the goal takes, as the teams window and the history window say it: for the
// member plieur when given (a goal in points only), else for the team (team, else the
// settings' one). The exit statuses of --tableau without a file: 0 printed, 2 database
// failure, 3 nothing to plan from (no history day, the team not kept or the member absent on
// the latest day); 64 for a date not after the latest day.
int runHeadlessGoal(const QString& dbPath, const Goal& goal, const QString& plieur,
                    std::optional<quint32> team);

} // namespace vemo
