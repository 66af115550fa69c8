#pragma once

#include <QStringList>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// The hours the teams window shows back from the latest team file.
constexpr int kHourlyRankHours = 48;

// The team's rank in each team file of the hours before the latest one, one place per
// update with its label ("20/12 14:00", local time) and an empty place per missing hour.
struct HourlyRanks {
    QStringList labels;
    std::vector<std::optional<qint64>> ranks; // one per label; none for a missing hour
};

// team: the one followed (none: no rank). Throws StoreError.
HourlyRanks readHourlyRanks(Database& db, std::optional<quint32> team, int hours);

} // namespace vemo
