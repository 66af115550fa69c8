#pragma once

#include "store/history_store.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// The team's points on one day of the history, for a chart.
struct TeamDay {
    QDate day;
    qint64 points = 0; // the points of the day's rows added up
    // The points the team's members gained since the previous day of the history, as the
    // progression counts them: over the members there on both days, their points minus their
    // points then. A member new that day or gone since counts for nothing, so a departure
    // takes nothing away and a return adds no whole score. None on the first day.
    std::optional<qint64> gained;
};

// Adds the days up one after the other, oldest first: the rows of a day, and for each name
// number its member (MemberIdentity::membersOfNames(); empty: every name its own member).
class TeamGainTally {
public:
    explicit TeamGainTally(std::vector<quint32> memberOf = {});
    TeamDay addDay(const HistoryDay& day, const std::vector<HistoryRow>& rows);

private:
    std::vector<quint32> m_memberOf;
    bool m_first = true;
    // By member: the previous day's points (none when not a number), and whether there.
    std::vector<std::optional<qint64>> m_before;
    std::vector<bool> m_there;
};

// rows[i]: the rows of days[i].
std::vector<TeamDay> teamPointsPerDay(const std::vector<HistoryDay>& days,
                                      const std::vector<std::vector<HistoryRow>>& rows,
                                      const std::vector<quint32>& memberOf = {});
// The same series read from the base, the register's names telling members apart: from each
// day only who was there and its rows without a number, and the points of the rows of the
// members that do not count, so that a long history of a large team is not read row by row.
// Throws StoreError.
std::vector<TeamDay> readTeamPointsPerDay(Database& db);

// A member's points on each day of the history that has it, under any of its names (its rows
// added up, as MemberIdentity counts one member).
struct MemberDay {
    QDate day;
    std::optional<qint64> points; // none when the listing's text was not a number
    // Since the previous day of the history, when the member was there too; none otherwise.
    std::optional<qint64> gained = std::nullopt;
};
std::vector<MemberDay> readMemberPointsPerDay(Database& db, const QString& plieur);

} // namespace vemo
