#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace vemo {

struct MemberTable;

// How long a member takes to catch up with one ahead, both going on at their average daily
// gain over 7 days.
struct CloseTime {
    enum class Kind { Unknown, Days, Never };
    Kind kind = Kind::Unknown; // Unknown: no 7-day figure for one of them, or no points
    qint64 days = 0;
};

// gap: the points the member ahead has more; the gains over the same spanDays calendar days.
// A gap of 0 or less is closed already (0 days); one the chaser does not gain on is never.
CloseTime daysToClose(qint64 gap, qint64 chaserGain, qint64 aheadGain, qint64 spanDays);
// "12", "jamais", or empty when unknown.
QString closeTimeText(const CloseTime& time);

struct RadarEntry {
    int row = 0;               // the member ahead, an index into the table's rows
    std::optional<qint64> gap; // their points minus the member's
    CloseTime close;
};

// The five members just above the row's member on the latest day, nearest first (fewer at
// the top of the ranking).
std::vector<RadarEntry> overtakeRadar(const MemberTable& table, int row);

} // namespace vemo
