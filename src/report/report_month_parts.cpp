#include "report/report_month_parts.h"

#include "common/sub_team_pattern.h"
#include "store/sub_team_setting.h"
#include "teams/team_figures.h"

namespace vemo {

namespace {

// The latest day opens a month when the day before it in the history lies in another one.
std::optional<QDate> monthJustEnded(const std::vector<HistoryDay>& days) {
    if (days.size() < 2)
        return std::nullopt;
    const QDate latest = days.back().day;
    const QDate before = days[days.size() - 2].day;
    if (before.year() == latest.year() && before.month() == latest.month())
        return std::nullopt;
    return before;
}

} // namespace

void addMonthParts(Database& db, DayReport& report, const MemberTable& table,
                   const std::vector<HistoryDay>& days) {
    if (report.empty())
        return;
    report.active = readActiveCounts(db, table);
    if (const std::optional<QDate> ended = monthJustEnded(days)) {
        MonthRanking ranking = readMonthRanking(db, *ended);
        addTeamMonth(ranking, readTeamHistory(db, report.team.number));
        if (ranking.lines.size() > size_t(DayReport::kMonthShown))
            ranking.lines.resize(size_t(DayReport::kMonthShown));
        report.monthEnded = std::move(ranking);
    }
    const QString text = readSubTeamPattern(db);
    const SubTeamPattern pattern = compileSubTeamPattern(text);
    if (pattern.expression) {
        report.subTeamPattern = text;
        report.subTeams = subTeams(table, *pattern.expression);
    }
}

} // namespace vemo
