#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vemo {

class Database;

// One update of the history: an official summary as its line 1 dates it. The history day of
// a calendar day holds the figures of its latest update; the updates keep the hours.
struct UpdateHead {
    qint64 instant = 0; // seconds since 1970, UTC
    QDate day;          // the calendar day of the listing's local date, as the history's
    QString dateText;   // the listing's date as today's date row stores it
    qint64 points = 0;  // the members' points added up
    qint64 members = 0; // members listed
};

// A member's figures at an update; none of both: the member was not in it.
struct UpdateValue {
    std::optional<qint64> points;
    std::optional<qint64> wu;
    bool operator==(const UpdateValue& other) const {
        return points == other.points && wu == other.wu;
    }
};

// Every member's figures at one update, by history name number.
using UpdateState = std::unordered_map<quint32, UpdateValue>;

// One member of an update as the import reads it.
struct UpdateMember {
    QString plieur;
    std::optional<qint64> points;
    std::optional<qint64> wu;
};

bool hasUpdates(Database& db);
// Whether an update of that instant is held already.
bool updateHeld(Database& db, qint64 instant);
// The instant of the latest update with that date text; none when no update has it.
std::optional<qint64> latestUpdateDated(Database& db, const QString& dateText);
// The updates, oldest first; none when the base has no update.
std::vector<UpdateHead> readUpdates(Database& db);

// Walks the updates oldest first: visit gets each one, the figures of every member then, and
// the members whose figures that update changed. It returns false to stop.
using UpdateVisit = std::function<bool(const UpdateHead& head, const UpdateState& state,
                                       const std::vector<quint32>& changed)>;
void walkUpdates(Database& db, const UpdateVisit& visit);

// Adds an update in its place in time, inside the caller's transaction: only the members
// whose points or work units differ from the update before it are written (all of them for
// the first), and the update after it keeps its own figures. A name given twice counts once,
// its figures added up. Names the history lacks are numbered.
void writeUpdate(Database& db, UpdateHead head, const std::vector<UpdateMember>& members);

// Keeps every update of the updatesKept latest calendar days (0: none), the last of each
// older day only, and no update of a day older than the latest minus daysKept (0: all kept),
// inside the caller's transaction; what a member had stays readable at every update kept.
// Returns how many updates went.
int pruneUpdates(Database& db, int updatesKept, int daysKept);

// The name numbers the updates use, so that the history keeps their names.
std::vector<quint32> readUpdateNames(Database& db);

// The team's own line of a team summary, at the summary's instant.
struct TeamUpdate {
    qint64 instant = 0; // seconds since 1970, UTC
    QDate day;          // the calendar day of the file's local date
    quint32 team = 0;
    qint64 rank = 0;
    qint64 points = 0;
    qint64 wu = 0;
};
// Adds or replaces the team's update of that instant, inside the caller's transaction.
void writeTeamUpdate(Database& db, const TeamUpdate& update);
// The team updates of a team, oldest first.
std::vector<TeamUpdate> readTeamUpdates(Database& db, quint32 team);
// The same keeping as pruneUpdates for the team updates.
int pruneTeamUpdates(Database& db, int updatesKept, int daysKept);

} // namespace vemo
