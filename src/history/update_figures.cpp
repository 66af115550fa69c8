/*
 * Gives the members of a table two recent figures worked out from the stored updates.
 * compareUpdates() picks which updates to set against each other from their instants alone; one
 * walk through the updates then reduces the picked ones to points per member, and the rows receive
 * the differences, the day-long one scaled to 24 hours. The picks are positions, so readUpdates()
 * and walkUpdates() must go through the updates in the same order.
 */
#include "history/update_figures.h"

#include "members/member_identity.h"

#include <QHash>
#include <cstdlib>
#include <unordered_map>

namespace vemo {

namespace {

constexpr qint64 kPreviousAtMost = 3 * 3600;
constexpr qint64 kDay = 24 * 3600;
constexpr qint64 kDaySpanLeast = 20 * 3600;
constexpr qint64 kDaySpanMost = 28 * 3600;

// Each member's points at one update, their names' added up.
using MemberPoints = std::unordered_map<quint32, std::optional<qint64>>;

MemberPoints pointsByMember(const UpdateState& state, const HistoryExtract& extract) {
    MemberPoints points;
    for (const auto& [name, value] : state) {
        const quint32 member = memberOfName(extract.memberOf, name);
        auto [at, added] = points.try_emplace(member, value.points);
        if (added)
            continue;
        qint64 sum = 0;
        // None is final for a member: names with 100 and 50 points give 150, but one name without
        // points, or an overflow, leaves the total none whatever follows.
        if (!at->second || !value.points ||
            __builtin_add_overflow(*at->second, *value.points, &sum))
            at->second = std::nullopt;
        else
            at->second = sum;
    }
    return points;
}

std::optional<qint64> gainSince(const MemberPoints& now, const MemberPoints& before,
                                quint32 member) {
    const auto current = now.find(member);
    if (current == now.end())
        return std::nullopt;
    const auto then = before.find(member);
    // The flag tells a member absent from the earlier update from one who was there with unknown
    // points, as both pass none.
    return gainOver(current->second, then != before.end(),
                    then != before.end() ? then->second : std::nullopt);
}

} // namespace

ComparedUpdates compareUpdates(const std::vector<UpdateHead>& heads) {
    ComparedUpdates compared;
    if (heads.empty())
        return compared;
    const size_t latest = heads.size() - 1;
    compared.latest = latest;
    const qint64 at = heads[latest].instant;
    if (latest > 0 && at - heads[latest - 1].instant <= kPreviousAtMost)
        compared.previous = latest - 1;
    std::optional<size_t> nearest;
    for (size_t i = 0; i < latest; ++i) {
        const qint64 off = std::llabs(heads[i].instant - (at - kDay));
        // The strict comparison keeps the older of two equally near updates: with one 25 h back
        // and one 23 h back, the first stays.
        if (!nearest || off < std::llabs(heads[*nearest].instant - (at - kDay)))
            nearest = i;
    }
    if (nearest) {
        const qint64 span = at - heads[*nearest].instant;
        // The window is 4 h either side of 24 h, so when the nearest update is outside it, the
        // others are too.
        if (span >= kDaySpanLeast && span <= kDaySpanMost)
            compared.dayBefore = nearest;
    }
    return compared;
}

qint64 scaledTo24Hours(qint64 gain, qint64 seconds) {
    const __int128 scaled = __int128(gain) * kDay;
    const __int128 half = seconds / 2;
    // Division truncates toward zero, so half is added with the gain's sign: 1000 over 22 h (79200
    // s) is 1090.9 and gives 1091, and -1000 gives -1091. seconds must not be 0.
    const __int128 rounded = scaled >= 0 ? (scaled + half) / seconds : (scaled - half) / seconds;
    return qint64(rounded);
}

void addUpdateFigures(Database& db, const HistoryExtract& extract, MemberTable& table) {
    if (table.rows.empty())
        return;
    const std::vector<UpdateHead> heads = readUpdates(db);
    const ComparedUpdates compared = compareUpdates(heads);
    if (!compared.latest || heads[*compared.latest].day != table.latest)
        return;
    MemberPoints latest;
    MemberPoints previous;
    MemberPoints dayBefore;
    size_t index = 0;
    walkUpdates(db, [&](const UpdateHead&, const UpdateState& state, const std::vector<quint32>&) {
        // An empty optional equals no index, so an update that was not picked leaves its map
        // empty.
        if (index == compared.previous)
            previous = pointsByMember(state, extract);
        if (index == compared.dayBefore)
            dayBefore = pointsByMember(state, extract);
        if (index == compared.latest)
            latest = pointsByMember(state, extract);
        ++index;
        return true;
    });
    QHash<QString, quint32> numbers;
    for (size_t name = 0; name < extract.names.size(); ++name) {
        if (!extract.names[name].isEmpty())
            numbers.insert(extract.names[name], quint32(name));
    }
    // The 0 never reaches the division: pace24 is computed under the same dayBefore test.
    const qint64 span = compared.dayBefore
                            ? heads[*compared.latest].instant - heads[*compared.dayBefore].instant
                            : 0;
    for (MemberRow& row : table.rows) {
        const auto name = numbers.constFind(row.plieur);
        if (name == numbers.constEnd())
            continue;
        const quint32 member = memberOfName(extract.memberOf, *name);
        if (compared.previous)
            row.lastUpdate = gainSince(latest, previous, member);
        if (compared.dayBefore) {
            if (const std::optional<qint64> gain = gainSince(latest, dayBefore, member))
                row.pace24 = scaledTo24Hours(*gain, span);
        }
    }
}

} // namespace vemo
