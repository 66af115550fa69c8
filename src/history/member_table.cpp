#include "history/member_table.h"

#include "history/milestones.h"

#include <algorithm>
#include <numeric>

namespace vemo {

namespace {

// A day's members by name number: the index of each name's first row, -1 for none.
std::vector<int> firstRowByName(const std::vector<HistoryRow>& rows, size_t nameCount) {
    std::vector<int> byName(nameCount, -1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const quint32 name = rows[i].name;
        if (name < byName.size() && byName[name] < 0)
            byName[name] = int(i);
    }
    return byName;
}

// A day the figures compare with, ready to be looked up by name.
struct ComparedDay {
    const std::vector<HistoryRow>* rows = nullptr; // null when the history has no such day
    std::vector<int> byName;

    const HistoryRow* find(quint32 name) const {
        if (!rows || name >= byName.size() || byName[name] < 0)
            return nullptr;
        return &(*rows)[size_t(byName[name])];
    }
};

ComparedDay comparedDay(const HistoryExtract& extract, const std::optional<int>& index) {
    ComparedDay day;
    if (!index)
        return day;
    day.rows = &extract.rows[size_t(*index)];
    day.byName = firstRowByName(*day.rows, extract.names.size());
    return day;
}

std::optional<qint64> gainAgainst(const HistoryRow& now, const ComparedDay& before) {
    if (!before.rows)
        return std::nullopt;
    const HistoryRow* then = before.find(now.name);
    return gainOver(now.points, then != nullptr, then ? then->points : std::nullopt);
}

} // namespace

std::optional<qint64> gainOver(const std::optional<qint64>& pointsNow, bool presentBefore,
                               const std::optional<qint64>& pointsBefore) {
    if (!pointsNow)
        return std::nullopt;
    if (!presentBefore)
        return pointsNow;
    if (!pointsBefore)
        return std::nullopt;
    qint64 gain = 0;
    if (__builtin_sub_overflow(*pointsNow, *pointsBefore, &gain))
        return std::nullopt;
    return gain;
}

MemberTable buildMemberTable(const HistoryExtract& extract) {
    MemberTable table;
    const ReferenceDays& reference = extract.reference;
    if (!reference.latest)
        return table;
    const int latest = *reference.latest;
    table.latest = extract.days[size_t(latest)];
    if (reference.day1)
        table.day1 = extract.days[size_t(*reference.day1)];
    if (reference.day7)
        table.day7 = extract.days[size_t(*reference.day7)];
    if (reference.day30)
        table.day30 = extract.days[size_t(*reference.day30)];

    const std::vector<HistoryRow>& today = extract.rows[size_t(latest)];
    const std::vector<int> todayByName = firstRowByName(today, extract.names.size());
    const ComparedDay day1 = comparedDay(extract, reference.day1);
    const ComparedDay day7 = comparedDay(extract, reference.day7);
    const ComparedDay day30 = comparedDay(extract, reference.day30);
    const QString noName;

    table.rows.reserve(today.size());
    for (size_t i = 0; i < today.size(); ++i) {
        const HistoryRow& now = today[i];
        if (now.name >= todayByName.size() || todayByName[now.name] != int(i))
            continue; // a later row of a name already listed
        MemberRow row;
        row.pos = now.pos;
        row.plieur = now.name < extract.names.size() ? extract.names[now.name] : noName;
        if (now.name < extract.qvRefs.size())
            row.qvRef = extract.qvRefs[now.name];
        row.points = now.points;
        row.gain1 = gainAgainst(now, day1);
        row.gain7 = gainAgainst(now, day7);
        row.gain30 = gainAgainst(now, day30);
        if (const HistoryRow* then = day7.find(now.name)) {
            row.pos7 = then->pos;
            qint64 change = 0;
            if (!__builtin_sub_overflow(then->pos, now.pos, &change))
                row.rankChange7 = change;
        }
        const int first = now.name < extract.firstDay.size() ? extract.firstDay[now.name] : -1;
        row.firstDay = extract.days[size_t(first >= 0 ? first : latest)];
        row.isNew = first < 0 || first == latest;
        row.active = row.gain7 && *row.gain7 > 0;
        if (day1.rows && now.points) {
            const HistoryRow* then = day1.find(now.name);
            if (!then)
                row.milestone = milestoneCrossed(0, *now.points);
            else if (then->points)
                row.milestone = milestoneCrossed(*then->points, *now.points);
        }
        if (row.gain7 && table.span7() > 0) {
            const qint64 span = table.span7();
            row.ppd7 = *row.gain7 / span - (*row.gain7 % span < 0 ? 1 : 0);
        }
        table.rows.push_back(std::move(row));
    }

    table.byPosition.resize(table.rows.size());
    std::iota(table.byPosition.begin(), table.byPosition.end(), 0);
    std::stable_sort(table.byPosition.begin(), table.byPosition.end(), [&table](int a, int b) {
        return table.rows[size_t(a)].pos < table.rows[size_t(b)].pos;
    });

    if (day1.rows) {
        for (size_t i = 0; i < day1.rows->size(); ++i) {
            const HistoryRow& then = (*day1.rows)[i];
            if (then.name >= day1.byName.size() || day1.byName[then.name] != int(i))
                continue;
            if (then.name < todayByName.size() && todayByName[then.name] >= 0)
                continue;
            table.left.push_back(LeftMember{
                then.pos, then.name < extract.names.size() ? extract.names[then.name] : noName,
                then.points});
        }
        std::stable_sort(table.left.begin(), table.left.end(),
                         [](const LeftMember& a, const LeftMember& b) { return a.pos < b.pos; });
    }
    return table;
}

MemberTable readMemberTable(Database& db) {
    return buildMemberTable(readHistoryExtract(db));
}

} // namespace vemo
