#include "teams/team_hourly.h"

#include "history/hourly_gains.h"
#include "store/update_store.h"

namespace vemo {

HourlyRanks readHourlyRanks(Database& db, std::optional<quint32> team, int hours) {
    HourlyRanks ranks;
    if (!team)
        return ranks;
    const std::vector<TeamUpdate> updates = readTeamUpdates(db, *team);
    if (updates.empty())
        return ranks;
    const qint64 from = updates.back().instant - qint64(hours) * 3600;
    // The places are laid out as the hourly gains' are, the rank in the place of the gain.
    std::vector<HourlyGain> placed;
    for (const TeamUpdate& update : updates) {
        if (update.instant > from)
            placed.push_back(HourlyGain{update.instant, update.rank});
    }
    const std::vector<HourlySlot> places = hourlySlots(placed);
    ranks.labels = hourlyLabels(placed, places);
    for (const HourlySlot& place : places)
        ranks.ranks.push_back(place.gain ? placed[*place.gain].gained : std::nullopt);
    return ranks;
}

} // namespace vemo
