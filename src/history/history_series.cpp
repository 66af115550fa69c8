#include "history/history_series.h"

#include "members/member_identity.h"
#include "store/progression_queries.h"

#include <algorithm>
#include <limits>

namespace vemo {

namespace {

qint64 saturatedAdd(qint64 a, qint64 b) {
    qint64 result = 0;
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

std::optional<qint64> difference(const std::optional<qint64>& now,
                                 const std::optional<qint64>& before) {
    qint64 result = 0;
    if (!now || !before || __builtin_sub_overflow(*now, *before, &result))
        return std::nullopt;
    return result;
}

} // namespace

TeamGainTally::TeamGainTally(std::vector<quint32> memberOf) : m_memberOf(std::move(memberOf)) {}

TeamDay TeamGainTally::addDay(const HistoryDay& day, const std::vector<HistoryRow>& rows) {
    // The day's members, each its rows added up.
    std::vector<int> at(m_before.size(), -1);
    std::vector<quint32> members;
    std::vector<MemberFigures> figures;
    for (const HistoryRow& row : rows) {
        const quint32 member = memberOfName(m_memberOf, row.name);
        if (member >= at.size())
            at.resize(size_t(member) + 1, -1);
        if (at[member] < 0) {
            at[member] = int(figures.size());
            members.push_back(member);
            figures.emplace_back();
        }
        figures[size_t(at[member])].add(row.pos, row.points);
    }

    TeamDay point{day.day, day.points, std::nullopt};
    if (!m_first) {
        qint64 gained = 0;
        for (size_t i = 0; i < members.size(); ++i) {
            const quint32 member = members[i];
            if (member >= m_there.size() || !m_there[member])
                continue;
            if (const std::optional<qint64> gain = difference(figures[i].points, m_before[member]))
                gained = saturatedAdd(gained, *gain);
        }
        point.gained = gained;
    }
    m_first = false;

    // This day becomes the previous one.
    std::fill(m_there.begin(), m_there.end(), false);
    for (size_t i = 0; i < members.size(); ++i) {
        const quint32 member = members[i];
        if (member >= m_there.size()) {
            m_there.resize(size_t(member) + 1, false);
            m_before.resize(size_t(member) + 1);
        }
        m_there[member] = true;
        m_before[member] = figures[i].points;
    }
    return point;
}

std::vector<TeamDay> teamPointsPerDay(const std::vector<HistoryDay>& days,
                                      const std::vector<std::vector<HistoryRow>>& rows,
                                      const std::vector<quint32>& memberOf) {
    std::vector<TeamDay> series;
    series.reserve(days.size());
    TeamGainTally tally(memberOf);
    static const std::vector<HistoryRow> none;
    for (size_t d = 0; d < days.size(); ++d)
        series.push_back(tally.addDay(days[d], d < rows.size() ? rows[d] : none));
    return series;
}

namespace {

// One day as the team's gain reads it: who was there in row order, and which rows have no
// number.
struct DayPresence {
    const HistoryDay* day = nullptr;
    std::vector<quint32> names;
    std::vector<qint64> withoutPoints;
};

// The same figure as TeamGainTally, without reading every row: the gain over the members
// there on both days is the difference of the two days' totals less, on each day, the points
// of the rows of the members that do not count (there on one day only, or with a row without
// a number on either day). Only those rows are read, one by one.
class TeamGainReader {
public:
    TeamGainReader(Database& db, std::vector<quint32> memberOf)
        : m_db(db), m_memberOf(std::move(memberOf)) {}

    qint64 gained(const DayPresence& before, const DayPresence& now) {
        mark(before, kBefore);
        mark(now, kNow);
        const qint64 left = saturatedSub(now.day->points, uncounted(now));
        const qint64 right = saturatedSub(before.day->points, uncounted(before));
        unmark(before);
        unmark(now);
        return saturatedSub(left, right);
    }

private:
    static constexpr quint8 kBefore = 1;
    static constexpr quint8 kNow = 2;
    static constexpr quint8 kNoNumber = 4;

    static qint64 saturatedSub(qint64 a, qint64 b) {
        qint64 result = 0;
        if (!__builtin_sub_overflow(a, b, &result))
            return result;
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }

    quint32 memberOf(quint32 name) const { return memberOfName(m_memberOf, name); }
    quint8& flags(quint32 name) {
        const quint32 member = memberOf(name);
        if (member >= m_flags.size())
            m_flags.resize(size_t(member) + 1, 0);
        return m_flags[member];
    }
    void mark(const DayPresence& day, quint8 seen) {
        for (const quint32 name : day.names)
            flags(name) |= seen;
        for (const qint64 place : day.withoutPoints)
            if (place >= 0 && size_t(place) < day.names.size())
                flags(day.names[size_t(place)]) |= kNoNumber;
    }
    void unmark(const DayPresence& day) {
        for (const quint32 name : day.names)
            flags(name) = 0;
    }
    // The points of the day's rows that the gain leaves out.
    qint64 uncounted(const DayPresence& day) {
        std::vector<qint64> rows;
        for (size_t i = 0; i < day.names.size(); ++i)
            if (flags(day.names[i]) != (kBefore | kNow))
                rows.push_back(day.day->firstRow + qint64(i));
        qint64 sum = 0;
        for (const std::optional<qint64>& points : readHistoryPoints(m_db, rows))
            if (points)
                sum = saturatedAdd(sum, *points);
        return sum;
    }

    Database& m_db;
    std::vector<quint32> m_memberOf;
    std::vector<quint8> m_flags; // by member
};

} // namespace

std::vector<TeamDay> readTeamPointsPerDay(Database& db) {
    ReadSnapshot snapshot(db);
    std::vector<TeamDay> series;
    const std::vector<HistoryDay> days = readHistoryDays(db);
    if (days.empty())
        return series;
    series.reserve(days.size());
    const MemberIdentity identity = MemberIdentity::read(db);
    TeamGainReader reader(db, identity.empty() ? std::vector<quint32>()
                                               : identity.membersOfNames(readHistoryNames(db)));
    const std::vector<qint64> withoutPoints = readHistoryRowsWithoutPoints(db);
    DayPresence before;
    for (const HistoryDay& day : days) {
        DayPresence now{&day, readHistoryDayNames(db, day), {}};
        for (auto at = std::lower_bound(withoutPoints.begin(), withoutPoints.end(), day.firstRow);
             at != withoutPoints.end() && *at < day.firstRow + day.rowCount; ++at)
            now.withoutPoints.push_back(*at - day.firstRow);
        TeamDay point{day.day, day.points, std::nullopt};
        if (before.day)
            point.gained = reader.gained(before, now);
        series.push_back(point);
        before = std::move(now);
    }
    return series;
}

std::vector<MemberDay> readMemberPointsPerDay(Database& db, const QString& plieur) {
    ReadSnapshot snapshot(db);
    std::vector<MemberDay> series;
    std::vector<quint32> numbers;
    for (const QString& name : MemberIdentity::read(db).namesOf(plieur))
        if (const std::optional<quint32> number = historyNameNumber(db, name))
            numbers.push_back(*number);
    if (numbers.empty())
        return series;
    const HistoryDay* previous = nullptr;
    const std::vector<HistoryDay> days = readHistoryDays(db);
    for (const HistoryDay& day : days) {
        // Who was there that day, in row order: a name's place is its row in the day.
        const std::vector<quint32> names = readHistoryDayNames(db, day);
        MemberFigures figures;
        // Each of the member's names, every row it has that day.
        for (const quint32 number : numbers) {
            for (auto at = std::find(names.begin(), names.end(), number); at != names.end();
                 at = std::find(at + 1, names.end(), number)) {
                if (const std::optional<HistoryRow> row =
                        readHistoryRow(db, day.firstRow + qint64(at - names.begin())))
                    figures.add(row->pos, row->points);
            }
        }
        if (figures.rows > 0) {
            MemberDay point{day.day, figures.points, std::nullopt};
            if (previous && !series.empty() && series.back().day == previous->day)
                point.gained = difference(point.points, series.back().points);
            series.push_back(point);
        }
        previous = &day;
    }
    return series;
}

} // namespace vemo
