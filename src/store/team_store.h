#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace vemo {

class Database;

// How many teams a day keeps on each side of the team it is kept for (fewer at the ends of
// the ranking): one run of places, the followed teams aside.
constexpr int kTeamsKeptAround = 100;

// One team kept on a day of the team history.
struct TeamDayRow {
    quint32 team = 0;
    qint64 rank = 0; // 1 + the teams of the day's file with a strictly greater score
    qint64 score = 0;
    qint64 wu = 0;
};

// A day of the team history: the calendar day of the team file's local date and what the
// rows kept need to be placed among all teams.
struct TeamDayHead {
    qint64 num = 0;
    QDate day;
    QString dateText;     // the file's date as the member import stores it
    quint32 ownTeam = 0;  // the team the day was kept for
    qint64 teamCount = 0; // teams ranked that day (team 0 aside)
    qint64 ownPlace = 0;  // ownTeam's place in the day's order (from 1)
};

struct StoredTeamDay {
    TeamDayHead head;
    std::vector<TeamDayRow> rows; // in the day's order: score descending, number ascending
};

// Whether the database holds the team history's tables (a base opened read-only may predate
// them).
bool hasTeamHistory(Database& db);

// Writes a day of the team history inside the caller's transaction, replacing an earlier
// import of the same calendar day; names of the rows' teams are kept once, the latest day's
// standing. True when the day replaced one already kept.
bool writeTeamDay(Database& db, const TeamDayHead& head, const std::vector<TeamDayRow>& rows,
                  const std::vector<std::pair<quint32, QString>>& names);

// Removes the team days older than the latest team day minus daysKept calendar days (the rule
// of the member history), inside the caller's transaction; nothing when daysKept is 0 or
// less. Returns how many days went.
int pruneTeamDays(Database& db, int daysKept);

// Every day of the team history, oldest first, with its rows.
std::vector<StoredTeamDay> readTeamDays(Database& db);
// The latest of them alone, with its rows.
std::optional<StoredTeamDay> readLatestTeamDay(Database& db);
// The days of these calendar days the team history holds, oldest first, with their rows.
std::vector<StoredTeamDay> readTeamDaysOn(Database& db, const std::vector<QDate>& days);
// Whether a team day was imported from a file of this date (as TeamDayHead::dateText): the
// same file fetched again brings nothing new.
bool teamDayDated(Database& db, const QString& dateText);
// The date text of the team day of that calendar day; none when the day is not held.
std::optional<QString> teamDayDateText(Database& db, const QDate& day);
// The calendar days of the team history, oldest first.
std::vector<QDate> readTeamDayDates(Database& db);
// The names kept, by team number.
QHash<quint32, QString> readTeamNames(Database& db);

// The setting "Équipes suivies": teams kept every day whatever their rank, by number.
std::vector<quint32> readFollowedTeams(Database& db);
// Replaces the followed teams, in a transaction of its own unless one is open.
void writeFollowedTeams(Database& db, const std::vector<quint32>& teams);

// The points of the members' day of the history on that calendar day; none without one.
std::optional<qint64> memberPointsOfDay(Database& db, const QDate& day);

} // namespace vemo
