#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

class Database;
struct TeamHistory;

// One member of a month's leaderboard.
struct MonthLine {
    qint64 rank = 0;
    // The member's rank in the month before; none when not ranked then, or that month unknown.
    std::optional<qint64> previousRank;
    QString plieur; // the name on the month's end day
    QString qvRef;  // the register number, or empty
    qint64 monthPoints = 0;
    std::optional<qint64> points; // score on the end day
    int activeDays = 0;           // days of the month after its base on which the score rose
};

// The team over the month.
struct TeamMonth {
    std::optional<qint64> points; // the team file's when both ends are kept, else the members'
    bool pointsFromMembers = false;
    std::optional<qint64> rank;       // among all teams on the end day
    std::optional<qint64> rankChange; // rank on the base day minus rank on the end day
    QString memberOfMonth;            // the first of the leaderboard
};

// A calendar month of the history: its base day B (the last history day before its first
// day, else its own first history day, the month then partial) and its end day E (its last
// history day). Every figure compares E with B, one member as MemberIdentity tells them.
struct MonthRanking {
    QDate month;        // the month's first calendar day
    bool known = false; // the history holds a day of the month
    QDate base;
    QDate end;
    bool partial = false;
    bool previousKnown = false;   // the history holds a day of the month before
    std::vector<MonthLine> lines; // by rank, ties by name in code-point order
    TeamMonth team;
};

// "▲3", "▼2", "=" or "nouveau" for the windows and the report; "+3", "-2", "=", "nouveau"
// for the CSV.
QString movementText(const MonthLine& line);
QString movementCsv(const MonthLine& line);
// "partiel (depuis le 03/01)" for a partial month, else empty.
QString partialText(const MonthRanking& ranking);
// "janvier 2027".
QString monthName(const QDate& month);

// The first days of the months the history covers, oldest first.
std::vector<QDate> historyMonths(const std::vector<QDate>& days);

// Read and computed for the month that holds month (any day of it). Throws StoreError.
MonthRanking readMonthRanking(Database& db, const QDate& month);
// The team's part, from the team history (nothing when it keeps no day of the month's ends).
void addTeamMonth(MonthRanking& ranking, const TeamHistory& teams);

} // namespace vemo
