#pragma once

// Official summaries as the tests' server gives them: generated, compressed.
#include "support/bzip2_fixture.h"

#include <QByteArray>
#include <QList>

namespace vemo::test {

constexpr unsigned kFetchTeam = 123;

// A user summary of the day stamped stamp (noon GMT: the same day in any time zone).
inline QByteArray userSummaryText(const QByteArray& stamp, int rows = 300) {
    return stamp + "\nname\tscore\twu\tteam\n" + summaryRows(rows, kFetchTeam);
}
inline QByteArray userSummary(const QByteArray& stamp, int rows = 300) {
    return bzip2Compress(userSummaryText(stamp, rows), 1);
}
// How many rows of the team the generated summary holds.
inline int teamRowsOf(const QByteArray& text) {
    int n = 0;
    for (const QByteArray& line : text.split('\n').mid(2))
        n += line.endsWith("\t" + QByteArray::number(kFetchTeam));
    return n;
}
inline QByteArray teamSummary(const QByteArray& stamp) {
    return bzip2Compress(stamp + "\nteam\tteamname\tscore\twu\n"
                                 "123\tL'équipe\t900000000000000\t1200\n"
                                 "7\tOthers\t4000000\t1000\n",
                         1);
}

inline const QByteArray kStampApril1 = "Mon Apr  1 12:00:00 GMT 2024";
inline const QByteArray kStampApril2 = "Tue Apr  2 12:00:00 GMT 2024";

} // namespace vemo::test
