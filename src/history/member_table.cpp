#include "history/member_table.h"

#include "common/points_per_day.h"
#include "history/milestones.h"
#include "history/update_figures.h"
#include "members/member_identity.h"

#include <algorithm>
#include <numeric>

namespace vemo {

namespace {

// A day's members, each its rows added up, in the order of their first rows.
struct DayMembers {
    bool present = false;      // false when the history has no such day
    std::vector<int> byMember; // by member (see HistoryExtract::memberOf): -1 for none
    std::vector<MemberFigures> figures;
    std::vector<quint32> firstName; // the name of each member's first row

    const MemberFigures* find(quint32 member) const {
        if (!present || member >= byMember.size() || byMember[member] < 0)
            return nullptr;
        return &figures[size_t(byMember[member])];
    }
};

quint32 memberOf(const HistoryExtract& extract, quint32 name) {
    return memberOfName(extract.memberOf, name);
}

DayMembers dayMembers(const HistoryExtract& extract, const std::vector<HistoryRow>& rows) {
    DayMembers day;
    day.present = true;
    day.byMember.assign(extract.names.size(), -1);
    for (const HistoryRow& row : rows) {
        const quint32 member = memberOf(extract, row.name);
        if (member >= day.byMember.size())
            day.byMember.resize(size_t(member) + 1, -1);
        int& at = day.byMember[member];
        if (at < 0) {
            at = int(day.figures.size());
            day.figures.emplace_back();
            day.firstName.push_back(row.name);
        }
        day.figures[size_t(at)].add(row.pos, row.points);
    }
    return day;
}

DayMembers comparedDay(const HistoryExtract& extract, const std::optional<int>& index) {
    if (!index)
        return DayMembers();
    return dayMembers(extract, extract.rows[size_t(*index)]);
}

std::optional<qint64> gainAgainst(quint32 member, const MemberFigures& now,
                                  const DayMembers& before) {
    if (!before.present)
        return std::nullopt;
    const MemberFigures* then = before.find(member);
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

    const DayMembers today = dayMembers(extract, extract.rows[size_t(latest)]);
    const DayMembers day1 = comparedDay(extract, reference.day1);
    const DayMembers day7 = comparedDay(extract, reference.day7);
    const DayMembers day30 = comparedDay(extract, reference.day30);
    const QString noName;

    // The first day of each member: the first of its names'.
    std::vector<int> firstDay(extract.names.size(), -1);
    for (size_t name = 0; name < extract.firstDay.size(); ++name) {
        const int first = extract.firstDay[name];
        const quint32 member = memberOf(extract, quint32(name));
        if (first < 0 || member >= firstDay.size())
            continue;
        if (firstDay[member] < 0 || first < firstDay[member])
            firstDay[member] = first;
    }

    table.rows.reserve(today.figures.size());
    for (size_t i = 0; i < today.figures.size(); ++i) {
        const MemberFigures& now = today.figures[i];
        const quint32 name = today.firstName[i];
        const quint32 member = memberOf(extract, name);
        MemberRow row;
        row.pos = now.pos;
        row.plieur = name < extract.names.size() ? extract.names[name] : noName;
        if (name < extract.qvRefs.size())
            row.qvRef = extract.qvRefs[name];
        row.points = now.points;
        row.gain1 = gainAgainst(member, now, day1);
        row.gain7 = gainAgainst(member, now, day7);
        row.gain30 = gainAgainst(member, now, day30);
        if (const MemberFigures* then = day1.find(member))
            row.pos1 = then->pos;
        if (const MemberFigures* then = day7.find(member)) {
            row.pos7 = then->pos;
            qint64 change = 0;
            if (!__builtin_sub_overflow(then->pos, now.pos, &change))
                row.rankChange7 = change;
        }
        const int first = member < firstDay.size() ? firstDay[member] : -1;
        row.firstDay = extract.days[size_t(first >= 0 ? first : latest)];
        row.isNew = first < 0 || first == latest;
        row.active = row.gain7 && *row.gain7 > 0;
        if (const MemberFigures* then = day1.find(member); then && then->points && now.points)
            row.milestone = milestoneCrossed(*then->points, *now.points);
        row.ppd7 = pointsPerDay(row.gain7, table.span7());
        table.rows.push_back(std::move(row));
    }

    table.byPosition.resize(table.rows.size());
    std::iota(table.byPosition.begin(), table.byPosition.end(), 0);
    std::stable_sort(table.byPosition.begin(), table.byPosition.end(), [&table](int a, int b) {
        return table.rows[size_t(a)].pos < table.rows[size_t(b)].pos;
    });

    if (day1.present) {
        for (size_t i = 0; i < day1.figures.size(); ++i) {
            const quint32 name = day1.firstName[i];
            if (today.find(memberOf(extract, name)))
                continue;
            table.left.push_back(LeftMember{
                day1.figures[i].pos, name < extract.names.size() ? extract.names[name] : noName,
                day1.figures[i].points});
        }
        std::stable_sort(table.left.begin(), table.left.end(),
                         [](const LeftMember& a, const LeftMember& b) { return a.pos < b.pos; });
    }
    return table;
}

MemberTable readMemberTable(Database& db) {
    const HistoryExtract extract = readHistoryExtract(db);
    MemberTable table = buildMemberTable(extract);
    addUpdateFigures(db, extract, table);
    return table;
}

} // namespace vemo
