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
        const quint32 member = row.name < m_memberOf.size() ? m_memberOf[row.name] : row.name;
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

std::vector<TeamDay> readTeamPointsPerDay(Database& db) {
    ReadSnapshot snapshot(db);
    std::vector<TeamDay> series;
    const std::vector<HistoryDay> days = readHistoryDays(db);
    if (days.empty())
        return series;
    series.reserve(days.size());
    TeamGainTally tally(MemberIdentity::read(db).membersOfNames(readHistoryNames(db)));
    // One day's rows held at a time.
    for (const HistoryDay& day : days)
        series.push_back(tally.addDay(day, readHistoryRows(db, day)));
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
        for (size_t i = 0; i < names.size(); ++i) {
            if (std::find(numbers.begin(), numbers.end(), names[i]) == numbers.end())
                continue;
            if (const std::optional<HistoryRow> row = readHistoryRow(db, day.firstRow + qint64(i)))
                figures.add(row->pos, row->points);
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
