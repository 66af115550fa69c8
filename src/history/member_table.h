#pragma once

#include "history/history_extract.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// One member of the latest day L, with the figures over 24 hours, 7 and 30 days. A member is
// as MemberIdentity tells them apart: a name listed twice in a day is one member (its points
// summed, its best position, the name and register number of its first row), and the names
// one register number has had are one member.
struct MemberRow {
    qint64 pos = 0; // position on L
    QString plieur;
    QString qvRef;                // today's ranking's register number for the name
    std::optional<qint64> points; // none when the listing's text was not a number
    // Points on L minus points on R_k; the points on L for a member absent on R_k. None when
    // the history has no R_k or a value is not a number.
    std::optional<qint64> gain1;
    std::optional<qint64> gain7;
    std::optional<qint64> gain30;
    bool onDay1 = false;               // present on R_1 too
    std::optional<qint64> pos7;        // position on R_7; none when absent on R_7
    std::optional<qint64> rankChange7; // pos7 minus pos: +3 is three places up
    QDate firstDay;                    // the first day of the history with the name
    bool isNew = false;                // absent from every day before L
    bool active = false;               // gained points between R_7 and L
    // The largest of 1, 2, 5 × 10^n that the points crossed since the previous day (from 0
    // for a member absent that day, as the 24-hour gain counts).
    std::optional<qint64> milestone;
    // The 7-day gain divided by the calendar days from R_7 to L, rounded down; none without
    // a 7-day gain.
    std::optional<qint64> ppd7;
};

// A member of the day before L that L lacks.
struct LeftMember {
    qint64 pos = 0; // position on that day
    QString plieur;
    std::optional<qint64> points;
};

struct MemberTable {
    QDate latest; // L; null when the history is empty
    std::optional<QDate> day1;
    std::optional<QDate> day7;
    std::optional<QDate> day30;
    std::vector<MemberRow> rows;  // one per member of L, in L's row order
    std::vector<LeftMember> left; // by position on the day before L
    std::vector<int> byPosition;  // indexes into rows by position on L, ties in row order

    bool empty() const { return rows.empty(); }
    // Calendar days from R_7 to L, over which the 7-day gains were made; 0 without R_7.
    qint64 span7() const { return day7 ? day7->daysTo(latest) : 0; }
};

MemberTable buildMemberTable(const HistoryExtract& extract);
// Read and computed. Throws StoreError.
MemberTable readMemberTable(Database& db);

// The definitions the table applies, for one member.
std::optional<qint64> gainOver(const std::optional<qint64>& pointsNow, bool presentBefore,
                               const std::optional<qint64>& pointsBefore);

} // namespace vemo
