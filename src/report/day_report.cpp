#include "report/day_report.h"
#include "report/report_month_parts.h"

#include "common/points_per_day.h"
#include "history/milestones.h"
#include "members/member_identity.h"
#include "store/progression_queries.h"
#include "store/report_queries.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "store/team_store.h"
#include "teams/team_standing.h"

#include <algorithm>
#include <limits>

namespace vemo {

namespace {

ReportNames cut(const QStringList& names, int shown) {
    ReportNames list;
    list.shown = names.mid(0, shown);
    list.more = names.size() - list.shown.size();
    return list;
}

// The team's points and PPD 7 j: the team summary's when the standing gives them, else the
// members' own figures.
void addTeamFigures(DayReport& report, const ReferenceDays& reference, const MemberTable& table,
                    const std::vector<TeamDay>& teamDays) {
    const size_t latest = size_t(*reference.latest);
    if (latest < teamDays.size())
        report.teamPoints = teamDays[latest].points;
    if (reference.day7 && size_t(*reference.day7) < teamDays.size())
        report.teamPpd7d = pointsPerDay(
            report.teamPoints - teamDays[size_t(*reference.day7)].points, table.span7());
    if (const std::optional<ReportTeamStanding>& standing = report.team.standing) {
        if (standing->points) {
            report.teamPoints = *standing->points;
            report.pointsSource = TeamPointsSource::Official;
        }
        if (standing->ppd7d)
            report.teamPpd7d = standing->ppd7d;
    }
}

// The feed: every member by position, with its work units of the day, its rows (under any of
// its names) added up as the member table adds its points.
std::vector<ReportMember> memberFeed(const HistoryExtract& extract, const MemberTable& table,
                                     const std::vector<std::optional<qint64>>& wuOfLatest,
                                     const std::vector<std::optional<qint64>>& donorRanks) {
    const std::vector<HistoryRow>& today = extract.rows[size_t(*extract.reference.latest)];
    std::vector<MemberFigures> unitsOfMember(extract.names.size());
    for (size_t i = 0; i < today.size() && i < wuOfLatest.size(); ++i) {
        if (today[i].name < extract.names.size())
            unitsOfMember[memberOfName(extract.memberOf, today[i].name)].add(0, std::nullopt,
                                                                             wuOfLatest[i]);
    }
    // A member's rank among all donors: its best row's.
    std::vector<std::optional<qint64>> rankOfMember(extract.names.size());
    for (size_t i = 0; i < today.size() && i < donorRanks.size(); ++i) {
        if (today[i].name >= extract.names.size() || !donorRanks[i])
            continue;
        std::optional<qint64>& rank = rankOfMember[memberOfName(extract.memberOf, today[i].name)];
        rank = rank ? std::min(*rank, *donorRanks[i]) : donorRanks[i];
    }
    QHash<QString, quint32> numberOf;
    for (size_t n = 0; n < extract.names.size(); ++n)
        numberOf.insert(extract.names[n], quint32(n));
    std::vector<ReportMember> feed;
    feed.reserve(table.byPosition.size());
    for (int i : table.byPosition) {
        const MemberRow& row = table.rows[size_t(i)];
        ReportMember member{row.plieur,   row.qvRef, row.pos,   std::nullopt, row.points,
                            std::nullopt, row.gain1, row.gain7, row.ppd7};
        if (const auto at = numberOf.constFind(row.plieur); at != numberOf.constEnd()) {
            const quint32 of = memberOfName(extract.memberOf, *at);
            member.workUnits = unitsOfMember[of].wu;
            member.donorRank = rankOfMember[of];
        }
        feed.push_back(std::move(member));
    }
    return feed;
}

// The members of the latest day that were there the previous day, by position.
std::vector<int> presentBoth(const MemberTable& table) {
    std::vector<int> present;
    for (int i : table.byPosition) {
        if (table.rows[size_t(i)].pos1)
            present.push_back(i);
    }
    return present;
}

// What changed since the previous day, member by member: the points gained over the members
// there on both days, who gained, who came and who went.
void addChanges(DayReport& report, const MemberTable& table, const std::vector<int>& present) {
    for (int i : present) {
        const MemberRow& row = table.rows[size_t(i)];
        if (!row.gain1)
            continue;
        if (__builtin_add_overflow(report.pointsGained, *row.gain1, &report.pointsGained))
            report.pointsGained = *row.gain1 > 0 ? std::numeric_limits<qint64>::max()
                                                 : std::numeric_limits<qint64>::min();
        if (*row.gain1 > 0)
            ++report.gainers;
    }
    QStringList arrived;
    for (int i : table.byPosition) {
        if (!table.rows[size_t(i)].pos1)
            arrived << table.rows[size_t(i)].plieur;
    }
    report.newCount = int(arrived.size());
    report.newMembers = cut(arrived, DayReport::kListed);
    QStringList left;
    for (const LeftMember& member : table.left)
        left << member.plieur;
    report.departedCount = int(left.size());
    report.departed = cut(left, DayReport::kListed);
}

// The members who gained points since the previous day, the largest gains first, ties by
// position.
std::vector<int> byGain(const MemberTable& table, const std::vector<int>& present) {
    std::vector<int> gainers;
    for (int i : present) {
        const MemberRow& row = table.rows[size_t(i)];
        if (row.gain1 && *row.gain1 > 0)
            gainers.push_back(i);
    }
    std::stable_sort(gainers.begin(), gainers.end(), [&table](int a, int b) {
        return *table.rows[size_t(a)].gain1 > *table.rows[size_t(b)].gain1;
    });
    return gainers;
}

void addProducersAndMilestones(DayReport& report, const MemberTable& table,
                               const std::vector<int>& gainers) {
    for (size_t i = 0; i < gainers.size() && i < size_t(DayReport::kProducers); ++i) {
        const MemberRow& row = table.rows[size_t(gainers[i])];
        report.producers.push_back(ReportProducer{int(i) + 1, row.plieur, *row.gain1, row.points});
    }
    const std::vector<int> crossed = dayMilestones(table);
    for (size_t k = 0; k < crossed.size() && k < size_t(DayReport::kListed); ++k)
        report.milestones.push_back(ReportMilestone{table.rows[size_t(crossed[k])].plieur,
                                                    *table.rows[size_t(crossed[k])].milestone});
    report.moreMilestones = qint64(crossed.size() - report.milestones.size());
}

// Overtakes: members who stood below another the previous day and now stand above, the
// largest gains first; for each, the members passed nearest first. Whether a member passed
// anyone is one look at the lowest position now of those above it the previous day.
std::vector<ReportOvertake> overtakes(const MemberTable& table, const std::vector<int>& present,
                                      const std::vector<int>& gainers) {
    const auto posBefore = [&table](int i) { return *table.rows[size_t(i)].pos1; };
    std::vector<int> byBefore = present;
    std::stable_sort(byBefore.begin(), byBefore.end(),
                     [&posBefore](int a, int b) { return posBefore(a) < posBefore(b); });
    std::vector<size_t> placeBefore(table.rows.size());
    std::vector<qint64> lowestAbove(byBefore.size() + 1, std::numeric_limits<qint64>::min());
    for (size_t k = 0; k < byBefore.size(); ++k) {
        placeBefore[size_t(byBefore[k])] = k;
        lowestAbove[k + 1] = std::max(lowestAbove[k], table.rows[size_t(byBefore[k])].pos);
    }
    std::vector<ReportOvertake> found;
    found.reserve(std::min(gainers.size(), size_t(DayReport::kOvertakes)));
    for (const int mover : gainers) {
        if (found.size() >= size_t(DayReport::kOvertakes))
            break;
        const MemberRow& row = table.rows[size_t(mover)];
        const size_t place = placeBefore[size_t(mover)];
        if (lowestAbove[place] <= row.pos)
            continue;
        ReportOvertake overtake{row.plieur, *row.gain1, {}, 0};
        for (size_t k = place; k-- > 0;) {
            const MemberRow& passed = table.rows[size_t(byBefore[k])];
            if (posBefore(byBefore[k]) >= posBefore(mover) || passed.pos <= row.pos)
                continue;
            if (overtake.passed.size() < ReportOvertake::kShown)
                overtake.passed << passed.plieur;
            else
                ++overtake.morePassed;
        }
        if (!overtake.passed.isEmpty())
            found.push_back(std::move(overtake));
    }
    return found;
}

DayReport buildReport(const HistoryExtract& extract, const MemberTable& table,
                      const std::vector<std::optional<qint64>>& wuOfLatest,
                      const std::vector<std::optional<qint64>>& donorRanks,
                      const std::vector<TeamDay>& teamDays, ReportTeam team) {
    DayReport report;
    report.team = std::move(team);
    report.teamDays = teamDays;
    const ReferenceDays& reference = extract.reference;
    if (!reference.latest || table.latest.isNull())
        return report;
    report.day = table.latest;
    report.previousDay = table.day1;
    report.members = int(table.rows.size());
    addTeamFigures(report, reference, table, teamDays);
    report.feed = memberFeed(extract, table, wuOfLatest, donorRanks);
    if (!reference.day1)
        return report;
    const std::vector<int> present = presentBoth(table);
    addChanges(report, table, present);
    const std::vector<int> gainers = byGain(table, present);
    addProducersAndMilestones(report, table, gainers);
    report.overtakes = overtakes(table, present, gainers);
    return report;
}

} // namespace

DayReport buildDayReport(const HistoryExtract& extract, const MemberTable& table,
                         const std::vector<std::optional<qint64>>& wuOfLatest,
                         const std::vector<TeamDay>& teamDays, ReportTeam team) {
    return buildReport(extract, table, wuOfLatest, {}, teamDays, std::move(team));
}

namespace {

QStringList teamNames(const std::vector<TeamPassing>& teams) {
    QStringList names;
    for (const TeamPassing& passing : teams)
        names << (passing.name.isEmpty() ? QStringLiteral("n° %1").arg(passing.team)
                                         : passing.name);
    return names;
}

// The team's name and its place among all teams, when the team history holds the team summary
// of the report's day. A base without team days (or from before them) gives a report about
// the members alone.
void addTeamStanding(Database& db, ReportTeam& team, const QDate& day) {
    if (!team.number)
        return;
    try {
        if (team.name.isEmpty())
            team.name = readTeamNames(db).value(*team.number);
        if (team.standing)
            return;
        const TeamStanding standing = teamStanding(db, *team.number);
        if (!standing.known || standing.day != day)
            return;
        ReportTeamStanding shown;
        shown.rank = standing.rank;
        shown.points = standing.score;
        shown.change24h = standing.rankChange24;
        shown.change7d = standing.rankChange7;
        shown.ppd7d = standing.ppd7;
        shown.passed = teamNames(standing.passed);
        shown.passedBy = teamNames(standing.passedBy);
        team.standing = std::move(shown);
    } catch (const StoreError&) {
        // No team tables in this base: the report speaks of the members only.
    }
}

} // namespace

DayReport readDayReport(Database& db, ReportTeam team) {
    ReadSnapshot snapshot(db);
    const std::vector<HistoryDay> days = readHistoryDays(db);
    const HistoryExtract extract = readHistoryExtract(db);
    const MemberTable table = buildMemberTable(extract);
    std::vector<std::optional<qint64>> units;
    std::vector<std::optional<qint64>> donorRanks;
    if (extract.reference.latest) {
        units = readHistoryDayWorkUnits(db, days[size_t(*extract.reference.latest)]);
        donorRanks = readHistoryDayDonorRanks(db, days[size_t(*extract.reference.latest)]);
    }
    if (!team.number)
        team.number = readTeamNumber(db);
    addTeamStanding(db, team, table.latest);
    DayReport report =
        buildReport(extract, table, units, donorRanks, readTeamPointsPerDay(db), std::move(team));
    addMonthParts(db, report, table, days);
    return report;
}

} // namespace vemo
