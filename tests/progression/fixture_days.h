#pragma once

#include "store/rankings_store.h"

#include <QString>
#include <limits>
#include <vector>

// A small pair of days: climbers and fallers, a new member, a departed one, a name listed
// three times the day before and twice today, points with several kinds of separators and
// cells that do not read as numbers.
namespace fixture {

inline vemo::RankingRow row(qint64 pos, const QString& name, const QString& points,
                            const QString& wu, const QString& qvRef = QStringLiteral("???")) {
    // The second number follows the position; a position near the 64-bit limit keeps it.
    const qint64 folding = pos > std::numeric_limits<qint64>::max() - 1000 ? pos : 1000 + pos;
    return vemo::RankingRow{pos, name, folding, points, wu, qvRef, QString()};
}

inline std::vector<vemo::RankingRow> yesterday() {
    return {
        row(1, QStringLiteral("Alpha"), QStringLiteral("10 000"), QStringLiteral("100")),
        row(2, QStringLiteral("Bravo"), QStringLiteral("9.000"), QStringLiteral("90")),
        row(3, QStringLiteral("Charlie"), QStringLiteral("8000"), QStringLiteral("80")),
        row(4, QStringLiteral("Twin"), QStringLiteral("5,000"), QStringLiteral("50")),
        row(5, QStringLiteral("Twin"), QStringLiteral("4\u00A0000"), QStringLiteral("40")),
        row(6, QStringLiteral("Gone"), QStringLiteral("3 000"), QStringLiteral("30")),
        row(7, QStringLiteral("Broken"), QStringLiteral("n/a"), QStringLiteral("20")),
        row(8, QStringLiteral("Twin"), QStringLiteral("1\u202F000"), QStringLiteral("10")),
        row(9, QStringLiteral("Delta"), QStringLiteral("2 000"), QStringLiteral("20")),
    };
}

inline std::vector<vemo::RankingRow> today() {
    return {
        row(1, QStringLiteral("Charlie"), QStringLiteral("10 500"), QStringLiteral("85"),
            QStringLiteral("12")),
        row(2, QStringLiteral("Alpha"), QStringLiteral("10\u00A0200"), QStringLiteral("101"),
            QStringLiteral("3")),
        row(3, QStringLiteral("Bravo"), QStringLiteral("9.000"), QStringLiteral("90")),
        row(4, QStringLiteral("Twin"), QStringLiteral("5 600"), QStringLiteral("55"),
            QStringLiteral("7")),
        row(5, QStringLiteral("Newbie"), QStringLiteral("700"), QStringLiteral("7")),
        row(6, QStringLiteral("Twin"), QStringLiteral("4,100"), QStringLiteral("41"),
            QStringLiteral("7")),
        row(7, QStringLiteral("Broken"), QStringLiteral("2 500"), QStringLiteral("25"),
            QStringLiteral("100")),
        row(8, QStringLiteral("Odd"), QStringLiteral("12abc"), QStringLiteral("3")),
        row(9, QStringLiteral("alpha"), QStringLiteral("50"), QStringLiteral("1")),
        row(10, QStringLiteral("Delta"), QStringLiteral("1 900"), QStringLiteral("20"),
            QStringLiteral("20")),
    };
}

} // namespace fixture
