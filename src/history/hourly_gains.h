#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// The points gained at one update of the history, against the update before it.
struct HourlyGain {
    qint64 instant = 0;           // seconds since 1970, UTC
    std::optional<qint64> gained; // none when there is nothing before to compare with
};

// The hours the "Heure par heure" tab and the teams window show back from the latest update.
constexpr int kHourlyHours = 48;

// The team's points gained at each update of the hours before the latest (as --releves counts
// them: the team file of the hour when held, else the members' points). Throws StoreError.
std::vector<HourlyGain> teamHourlyGains(Database& db, std::optional<quint32> team, int hours);

// The same for one member, by the name as written: no gain at an update that lacks the name
// or whose update before lacked it. Throws StoreError.
std::vector<HourlyGain> memberHourlyGains(Database& db, const QString& plieur, int hours);

// Where a bar of hourly gains goes: the updates in order, with as many empty places between
// two as there are missing hours (a gap of more than an hour and a half).
struct HourlySlot {
    std::optional<size_t> gain; // index into the gains; none for a missing hour
};
std::vector<HourlySlot> hourlySlots(const std::vector<HourlyGain>& gains);

// The labels of an hourly chart's axis, one per place: the update's local time, "20/12 14:00",
// a missing hour labelled by the hour it would have had; each unique (an hour that comes twice
// when the clocks go back gets a mark).
QStringList hourlyLabels(const std::vector<HourlyGain>& gains,
                         const std::vector<HourlySlot>& places);

} // namespace vemo
