#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QtGlobal>
#include <optional>

namespace vemo {

// The reading rules of the official Folding@Home daily user summary, one line at a time.
// Lines are given without their end (LF, or the CR of a CR LF already taken off).

// Line 1: "Tue Dec 22 04:49:48 GMT 2026", the day of month below 10 padded with a blank. The
// zone is one of GMT, CST, CDT, PST, PDT and stands for the fixed offset it names (PDT is
// UTC-7 whatever the date). The instant in UTC, or nothing when the line is not such a stamp.
std::optional<QDateTime> readSummaryTimestamp(QByteArrayView line);

// The day's date as today's date row stores it: the instant in the machine's local time.
QString summaryDateText(const QDateTime& instant);

// Line 2: "name<TAB>score<TAB>wu<TAB>team", or in older files
// "name<TAB>newcredit<TAB>sum(total)<TAB>team".
bool isSummaryHeader(QByteArrayView line);

// One row, split from the right: the last three fields are score, wu and team, everything
// before them (TABs included) is the name.
struct SummaryRow {
    QByteArrayView name;
    qint64 score = 0;
    qint64 wu = 0;
    quint32 team = 0;
};

enum class RowStatus {
    Read,
    MissingFields, // fewer than three TABs
    BadNumber,     // score, wu or team is not a whole number of its size
    EmptyName,
    NameTooLong, // more characters than a name may hold (kMaxNameLength)
};

RowStatus readSummaryRow(QByteArrayView line, SummaryRow& row);

// Decimal digits only, no sign nor blank, at most max.
bool readDigits(QByteArrayView text, quint64 max, quint64& value);

} // namespace vemo
