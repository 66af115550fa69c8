#pragma once

#include "history/history_extract.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// One member of the latest day, with the figures over 24 hours, 7 and 30 days. A member is
// as MemberIdentity tells them apart: a name listed twice in a day is one member (its points
// summed, its best position, the name and register number of its first row), and the names
// one register number has had are one member.
struct MemberRow {
    qint64 pos = 0; // position on the latest day
    QString plieur;
    QString qvRef;                // today's ranking's register number for the name
    std::optional<qint64> points; // none when the listing's text was not a number
    // Points on the latest day minus points on the day compared with (the previous day, the
    // days 7 and 30 days back: day1, day7, day30); the latest day's points for a member absent
    // that day. None when the history has no such day or a value is not a number.
    std::optional<qint64> gain1;
    std::optional<qint64> gain7;
    std::optional<qint64> gain30;
    std::optional<qint64> pos1;        // position on day1; none when absent that day
    std::optional<qint64> pos7;        // position on day7; none when absent that day
    std::optional<qint64> rankChange7; // pos7 minus pos: +3 is three places up
    QDate firstDay;                    // the first day of the history with the name
    bool isNew = false;                // absent from every day before the latest
    bool active = false;               // gained points between day7 and the latest day
    // The largest of 1, 2, 5 × 10^n that the points crossed since the previous day; none for
    // a member absent that day: nothing tells when a newcomer's points crossed it.
    std::optional<qint64> milestone;
    // The 7-day gain per calendar day from day7 to the latest day (pointsPerDay); none
    // without a 7-day gain.
    std::optional<qint64> ppd7;
    // Points since the update of the history before the latest; none without one, or when it
    // is more than 3 hours older.
    std::optional<qint64> lastUpdate;
    // Points from the update nearest to 24 hours before the latest to the latest, scaled to
    // 24 hours; none when that span is not 20 to 28 hours.
    std::optional<qint64> pace24;
};

// A member of the previous day that the latest day lacks.
struct LeftMember {
    qint64 pos = 0; // position on that day
    QString plieur;
    std::optional<qint64> points;
};

struct MemberTable {
    QDate latest; // the latest day; null when the history is empty
    std::optional<QDate> day1;
    std::optional<QDate> day7;
    std::optional<QDate> day30;
    std::vector<MemberRow> rows;  // one per member of the latest day, in its row order
    std::vector<LeftMember> left; // by position on the previous day
    std::vector<int> byPosition;  // indexes into rows by position, ties in row order

    bool empty() const { return rows.empty(); }
    // Calendar days from day7 to the latest day, over which the 7-day gains were made; 0
    // without day7.
    qint64 span7() const { return day7 ? day7->daysTo(latest) : 0; }
};

MemberTable buildMemberTable(const HistoryExtract& extract);
// Read and computed, with the figures of the updates. Throws StoreError.
MemberTable readMemberTable(Database& db);

// The definitions the table applies, for one member.
std::optional<qint64> gainOver(const std::optional<qint64>& pointsNow, bool presentBefore,
                               const std::optional<qint64>& pointsBefore);

} // namespace vemo
