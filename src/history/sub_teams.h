#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vemo {

struct MemberTable;

// The members of the latest day grouped by the sub-team their name gives (see
// compileSubTeamPattern()); a member whose name does not match is in none.
struct SubTeam {
    qint64 rank = 0; // 1 + the sub-teams with more points
    QString name;    // the capture, upper-cased
    qint64 members = 0;
    qint64 active7 = 0;
    qint64 points = 0;
    // Sums over the members present on both days; none when the history has no such day.
    std::optional<qint64> gain24;
    std::optional<qint64> gain7;
    std::optional<qint64> ppd7; // the 7-day gain from day7 to the latest day, rounded once
    std::vector<int> rows;      // its members, indexes into the table's rows, by position
};

// By points, ties by name.
std::vector<SubTeam> subTeams(const MemberTable& table, const QRegularExpression& pattern);

QStringList subTeamHeaders();
// The program's CSV: plain integers.
QByteArray subTeamCsv(const std::vector<SubTeam>& teams);

} // namespace vemo
