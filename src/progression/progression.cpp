#include "progression/progression.h"

#include "store/day_dates.h"
#include "store/progression_queries.h"
#include "store/rankings_store.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace vemo {

namespace {

std::optional<qint64> difference(const std::optional<qint64>& now,
                                 const std::optional<qint64>& before) {
    if (!now || !before)
        return std::nullopt;
    qint64 result = 0;
    if (__builtin_sub_overflow(*now, *before, &result))
        return std::nullopt;
    return result;
}

qint64 saturatedAdd(qint64 a, qint64 b) {
    qint64 result = 0;
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

std::optional<qint64> ProgressionRow::evolution() const {
    return difference(previousPos, pos);
}

std::optional<qint64> ProgressionRow::gain() const {
    return difference(points, previousPoints);
}

std::optional<qint64> ProgressionRow::gainWu() const {
    return difference(wu, previousWu);
}

namespace {

// A member of the previous day, its numbers read.
struct PreviousMember {
    qint64 pos = 0;
    QString plieur;
    std::optional<qint64> points;
    std::optional<qint64> wu;
};

// today holds today's members with their own values; the join fills in the previous day.
Progression matchDays(std::vector<ProgressionRow> today,
                      const std::vector<PreviousMember>& yesterday, const QString& dateToday,
                      const QString& dateYesterday) {
    Progression result;
    result.totals.dateToday = dateToday;
    result.totals.dateYesterday = dateYesterday;

    // Each name leads to its first unmatched occurrence of the previous day; next[] chains
    // the later occurrences in storage order.
    const int countYesterday = int(yesterday.size());
    QHash<QString, int> firstOpen;
    firstOpen.reserve(countYesterday);
    std::vector<int> next(size_t(countYesterday), -1);
    for (int i = countYesterday - 1; i >= 0; --i) {
        auto it = firstOpen.find(yesterday[size_t(i)].plieur);
        if (it == firstOpen.end()) {
            firstOpen.insert(yesterday[size_t(i)].plieur, i);
        } else {
            next[size_t(i)] = it.value();
            it.value() = i;
        }
    }

    std::vector<bool> matched(size_t(countYesterday), false);
    ProgressionTotals& totals = result.totals;
    for (ProgressionRow& row : today) {
        auto it = firstOpen.find(row.plieur);
        if (it != firstOpen.end() && it.value() >= 0) {
            const int j = it.value();
            it.value() = next[size_t(j)];
            matched[size_t(j)] = true;
            const PreviousMember& before = yesterday[size_t(j)];
            row.previousPos = before.pos;
            row.previousPoints = before.points;
            row.previousWu = before.wu;
            if (const std::optional<qint64> gain = row.gain()) {
                totals.pointsGained = saturatedAdd(totals.pointsGained, *gain);
                if (*gain > 0)
                    ++totals.gainers;
            }
        } else {
            ++totals.newcomers;
        }
    }
    result.rows = std::move(today);

    for (int j = 0; j < countYesterday; ++j) {
        if (matched[size_t(j)])
            continue;
        const PreviousMember& before = yesterday[size_t(j)];
        result.departed.push_back(DepartedRow{before.pos, before.plieur, before.points});
    }
    std::stable_sort(result.departed.begin(), result.departed.end(),
                     [](const DepartedRow& a, const DepartedRow& b) { return a.pos < b.pos; });
    totals.departed = int(result.departed.size());
    return result;
}

ProgressionRow todayMember(qint64 pos, const QString& plieur, QStringView points, QStringView wu,
                           const QString& qvRef) {
    ProgressionRow row;
    row.pos = pos;
    row.plieur = plieur;
    row.qvRef = qvRef;
    row.points = readGroupedNumber(points);
    row.wu = readGroupedNumber(wu);
    return row;
}

} // namespace

Progression compareDays(const std::vector<RankingRow>& today,
                        const std::vector<RankingRow>& yesterday, const QString& dateToday,
                        const QString& dateYesterday) {
    std::vector<ProgressionRow> rows;
    rows.reserve(today.size());
    for (const RankingRow& member : today)
        rows.push_back(
            todayMember(member.pos, member.plieur, member.points, member.wu, member.qvRef));
    std::vector<PreviousMember> previous;
    previous.reserve(yesterday.size());
    for (const RankingRow& member : yesterday)
        previous.push_back(PreviousMember{member.pos, member.plieur,
                                          readGroupedNumber(member.points),
                                          readGroupedNumber(member.wu)});
    return matchDays(std::move(rows), previous, dateToday, dateYesterday);
}

QString nothingToCompareMessage() {
    return QStringLiteral("Rien à comparer : le classement du jour est vide.");
}

Progression readProgression(Database& db) {
    ReadSnapshot snapshot(db);
    const QString dateToday = readDayDate(db, Day::Today);
    const QString dateYesterday = readDayDate(db, Day::Yesterday);

    // Read straight into the comparison's own rows: no copy of either ranking is kept.
    std::vector<PreviousMember> previous;
    previous.reserve(size_t(countRanking(db, Day::Yesterday)));
    scanRanking(db, Day::Yesterday, false, [&previous](const RankingScanRow& member) {
        previous.push_back(PreviousMember{member.pos, member.plieur,
                                          readGroupedNumber(member.points),
                                          readGroupedNumber(member.wu)});
    });
    std::vector<ProgressionRow> rows;
    rows.reserve(size_t(countRanking(db, Day::Today)));
    scanRanking(db, Day::Today, true, [&rows](const RankingScanRow& member) {
        rows.push_back(
            todayMember(member.pos, member.plieur, member.points, member.wu, member.qvRef));
    });
    return matchDays(std::move(rows), previous, dateToday, dateYesterday);
}

} // namespace vemo
