#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// One update of the team as --releves lists it.
struct UpdateLine {
    qint64 instant = 0; // seconds since 1970, UTC
    // The team file's score of that hour when one is held, else the members' points added up.
    qint64 teamPoints = 0;
    std::optional<qint64> gain;    // against the update before; none for the first listed
    std::optional<qint64> gainers; // members whose points grew since the update before
    std::optional<qint64> rank;    // the team's rank in the team file of that hour
};

// A team file counts for a members' update when it came out at most this long before or after
// it (the team file is published about a minute before the members' file).
constexpr qint64 kSameHourSeconds = 30 * 60;

// The updates of the hours before the latest update (those less than hours × 1 hour older
// than it, and the latest), oldest first. team: whose team file gives the points and the rank
// (none: the members' points alone). Throws StoreError.
std::vector<UpdateLine> readUpdateLines(Database& db, std::optional<quint32> team, int hours);

// The lines as CSV, like the program's other CSVs: "Relevé" as dd/MM/yyyy HH:mm, local time,
// numbers as plain integers, an empty cell where there is nothing to tell.
QByteArray updateLinesCsv(const std::vector<UpdateLine>& lines);

} // namespace vemo
