#include "progression/progression.h"

#include "members/member_identity.h"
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

// A row of either day, its numbers read.
struct DayRow {
    qint64 pos = 0;
    QString plieur;
    std::optional<qint64> points;
    std::optional<qint64> wu;
    QString qvRef;
};

// One member of a day: its first row's name and register number, its rows added up.
struct DayMember {
    QString key;
    QString plieur;
    QString qvRef;
    MemberFigures figures;
};

// A day's members in the order of their first rows.
std::vector<DayMember> membersOf(const std::vector<DayRow>& rows, const MemberIdentity& identity,
                                 QHash<QString, int>& indexByKey) {
    std::vector<DayMember> members;
    members.reserve(rows.size());
    indexByKey.reserve(qsizetype(rows.size()));
    for (const DayRow& row : rows) {
        QString key = identity.memberKey(row.plieur);
        const auto found = indexByKey.constFind(key);
        if (found != indexByKey.constEnd()) {
            members[size_t(found.value())].figures.add(row.pos, row.points, row.wu);
            continue;
        }
        indexByKey.insert(key, int(members.size()));
        DayMember member{std::move(key), row.plieur, row.qvRef, {}};
        member.figures.add(row.pos, row.points, row.wu);
        members.push_back(std::move(member));
    }
    return members;
}

Progression matchDays(const std::vector<DayRow>& todayRows,
                      const std::vector<DayRow>& yesterdayRows, const MemberIdentity& identity,
                      const QString& dateToday, const QString& dateYesterday) {
    Progression result;
    result.totals.dateToday = dateToday;
    result.totals.dateYesterday = dateYesterday;

    QHash<QString, int> todayByKey;
    QHash<QString, int> yesterdayByKey;
    const std::vector<DayMember> today = membersOf(todayRows, identity, todayByKey);
    const std::vector<DayMember> yesterday = membersOf(yesterdayRows, identity, yesterdayByKey);

    ProgressionTotals& totals = result.totals;
    std::vector<bool> matched(yesterday.size(), false);
    result.rows.reserve(today.size());
    for (const DayMember& member : today) {
        ProgressionRow row;
        row.pos = member.figures.pos;
        row.plieur = member.plieur;
        row.qvRef = member.qvRef;
        row.points = member.figures.points;
        row.wu = member.figures.wu;
        const auto found = yesterdayByKey.constFind(member.key);
        if (found != yesterdayByKey.constEnd()) {
            const int j = found.value();
            matched[size_t(j)] = true;
            const MemberFigures& before = yesterday[size_t(j)].figures;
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
        result.rows.push_back(std::move(row));
    }

    for (size_t j = 0; j < yesterday.size(); ++j) {
        if (matched[j])
            continue;
        const DayMember& before = yesterday[j];
        result.departed.push_back(
            DepartedRow{before.figures.pos, before.plieur, before.figures.points});
    }
    std::stable_sort(result.departed.begin(), result.departed.end(),
                     [](const DepartedRow& a, const DepartedRow& b) { return a.pos < b.pos; });
    totals.departed = int(result.departed.size());
    return result;
}

DayRow dayRow(qint64 pos, const QString& plieur, QStringView points, QStringView wu,
              const QString& qvRef = {}) {
    return DayRow{pos, plieur, readGroupedNumber(points), readGroupedNumber(wu), qvRef};
}

} // namespace

Progression compareDays(const std::vector<RankingRow>& today,
                        const std::vector<RankingRow>& yesterday, const QString& dateToday,
                        const QString& dateYesterday, const MemberIdentity& identity) {
    std::vector<DayRow> rows;
    rows.reserve(today.size());
    for (const RankingRow& member : today)
        rows.push_back(dayRow(member.pos, member.plieur, member.points, member.wu, member.qvRef));
    std::vector<DayRow> previous;
    previous.reserve(yesterday.size());
    for (const RankingRow& member : yesterday)
        previous.push_back(dayRow(member.pos, member.plieur, member.points, member.wu));
    return matchDays(rows, previous, identity, dateToday, dateYesterday);
}

QString nothingToCompareMessage() {
    return QStringLiteral("Rien à comparer : le classement du jour est vide.");
}

Progression readProgression(Database& db) {
    ReadSnapshot snapshot(db);
    const QString dateToday = readDayDate(db, Day::Today);
    const QString dateYesterday = readDayDate(db, Day::Yesterday);

    const MemberIdentity identity = MemberIdentity::read(db);
    std::vector<DayRow> previous;
    previous.reserve(size_t(countRanking(db, Day::Yesterday)));
    scanRanking(db, Day::Yesterday, false, [&previous](const RankingScanRow& member) {
        previous.push_back(dayRow(member.pos, member.plieur, member.points, member.wu));
    });
    std::vector<DayRow> rows;
    rows.reserve(size_t(countRanking(db, Day::Today)));
    scanRanking(db, Day::Today, true, [&rows](const RankingScanRow& member) {
        rows.push_back(dayRow(member.pos, member.plieur, member.points, member.wu, member.qvRef));
    });
    return matchDays(rows, previous, identity, dateToday, dateYesterday);
}

} // namespace vemo
