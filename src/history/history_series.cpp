#include "history/history_series.h"

#include "store/progression_queries.h"

#include <algorithm>

namespace vemo {

std::vector<TeamDay> teamPointsPerDay(const std::vector<HistoryDay>& days) {
    std::vector<TeamDay> series;
    series.reserve(days.size());
    for (const HistoryDay& day : days) {
        TeamDay point{day.day, day.points, std::nullopt};
        qint64 gained = 0;
        if (!series.empty() && !__builtin_sub_overflow(day.points, series.back().points, &gained))
            point.gained = gained;
        series.push_back(point);
    }
    return series;
}

std::vector<TeamDay> readTeamPointsPerDay(Database& db) {
    return teamPointsPerDay(readHistoryDays(db));
}

std::vector<MemberDay> readMemberPointsPerDay(Database& db, const QString& plieur) {
    ReadSnapshot snapshot(db);
    std::vector<MemberDay> series;
    const std::optional<quint32> name = historyNameNumber(db, plieur);
    if (!name)
        return series;
    for (const HistoryDay& day : readHistoryDays(db)) {
        // Who was there that day, in row order: the name's place is its row in the day.
        const std::vector<quint32> names = readHistoryDayNames(db, day);
        const auto at = std::find(names.begin(), names.end(), *name);
        if (at == names.end())
            continue;
        if (const std::optional<HistoryRow> row =
                readHistoryRow(db, day.firstRow + qint64(at - names.begin())))
            series.push_back(MemberDay{day.day, row->points});
    }
    return series;
}

} // namespace vemo
