#pragma once

#include <QString>
#include <optional>

namespace vemo {

// Writes the team radar of the latest team day as CSV without any window: the 5 teams before
// the team (team, else the settings' one), the team, the 5 after. Returns the exit statuses
// of --tableau: 0 written, 1 file refused or not written, 2 database failure, 3 no team day
// kept, or the team not kept on the latest one (the file holds the header row alone). With
// allCrossings, every team that crosses the team within the year instead of the radar.
int runHeadlessTeams(const QString& dbPath, const QString& csvPath, std::optional<quint32> team,
                     bool allCrossings = false);

} // namespace vemo
