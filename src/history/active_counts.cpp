#include "history/active_counts.h"

#include "common/french_digits.h"
#include "history/member_table.h"
#include "history/reference_days.h"
#include "members/member_identity.h"
#include "store/database.h"
#include "store/history_store.h"
#include "store/progression_queries.h"

#include <QHash>

namespace vemo {

namespace {

constexpr int kActiveSpan = 50;

struct Score {
    std::optional<qint64> points;
};

// The members of a day by MemberIdentity's key, their rows added up.
QHash<QString, Score> membersOfDay(Database& db, const HistoryDay& day,
                                   const MemberIdentity& identity) {
    const std::vector<QString> names = readHistoryNames(db);
    QHash<QString, Score> members;
    for (const HistoryRow& row : readHistoryRows(db, day)) {
        const QString key =
            identity.memberKey(row.name < names.size() ? names[row.name] : QString());
        const auto found = members.find(key);
        if (found == members.end()) {
            members.insert(key, Score{row.points});
            continue;
        }
        qint64 sum = 0;
        if (!found->points || !row.points ||
            __builtin_add_overflow(*found->points, *row.points, &sum))
            found->points.reset();
        else
            found->points = sum;
    }
    return members;
}

} // namespace

ActiveCounts readActiveCounts(Database& db, const MemberTable& table) {
    ActiveCounts counts;
    counts.members = qint64(table.rows.size());
    if (table.empty())
        return counts;
    if (table.day7) {
        counts.active7 = 0;
        for (const MemberRow& row : table.rows)
            *counts.active7 += row.active ? 1 : 0;
    }
    if (table.day30) {
        counts.new30 = 0;
        for (const MemberRow& row : table.rows)
            *counts.new30 += row.firstDay > *table.day30 ? 1 : 0;
    }

    ReadSnapshot snapshot(db);
    const std::vector<HistoryDay> days = readHistoryDays(db);
    std::vector<QDate> dates;
    dates.reserve(days.size());
    for (const HistoryDay& day : days)
        dates.push_back(day.day);
    const std::optional<int> day50 = referenceDay(dates, kActiveSpan);
    if (!day50)
        return counts;
    const MemberIdentity identity = MemberIdentity::read(db);
    const QHash<QString, Score> then = membersOfDay(db, days[size_t(*day50)], identity);
    counts.active50 = 0;
    for (const MemberRow& row : table.rows) {
        if (!row.points)
            continue;
        const auto found = then.constFind(identity.memberKey(row.plieur));
        if (found == then.constEnd())
            *counts.active50 += *row.points > 0 ? 1 : 0;
        else if (found->points)
            *counts.active50 += *row.points > *found->points ? 1 : 0;
    }
    return counts;
}

QString activeCountsText(const ActiveCounts& counts) {
    const auto figure = [](const std::optional<qint64>& value) {
        return value ? frenchDigits(*value) : QStringLiteral("—");
    };
    return QStringLiteral("Membres %1 · actifs 7 j %2 · actifs 50 j %3 · nouveaux 30 j %4")
        .arg(frenchDigits(counts.members), figure(counts.active7), figure(counts.active50),
             figure(counts.new30));
}

} // namespace vemo
