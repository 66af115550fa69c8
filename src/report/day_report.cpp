#include "report/day_report.h"

#include "history/milestones.h"
#include "members/member_identity.h"
#include "progression/progression.h"
#include "store/progression_queries.h"
#include "store/report_queries.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "store/team_store.h"
#include "teams/team_standing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace vemo {

namespace {

// A day's members by name number: the index of each name's first row, -1 for none (a name
// listed twice counts by its first row, as the member table does).
std::vector<int> firstRows(const std::vector<HistoryRow>& rows, size_t nameCount) {
    std::vector<int> byName(nameCount, -1);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].name < nameCount && byName[rows[i].name] < 0)
            byName[rows[i].name] = int(i);
    }
    return byName;
}

// The day's rows as the progression compares them.
std::vector<RankingRow> asRanking(const std::vector<HistoryRow>& rows,
                                  const std::vector<QString>& names) {
    std::vector<RankingRow> ranking;
    ranking.reserve(rows.size());
    for (const HistoryRow& row : rows) {
        RankingRow out;
        out.pos = row.pos;
        out.plieur = row.name < names.size() ? names[row.name] : QString();
        out.points = row.points ? QString::number(*row.points) : QStringLiteral("n/a");
        ranking.push_back(std::move(out));
    }
    return ranking;
}

ReportNames cut(const QStringList& names, int shown) {
    ReportNames list;
    list.shown = names.mid(0, shown);
    list.more = names.size() - list.shown.size();
    return list;
}

} // namespace

std::optional<qint64> perDay(const std::optional<qint64>& gain, qint64 days) {
    if (!gain || days <= 0)
        return std::nullopt;
    return qint64(std::llround(double(*gain) / double(days)));
}

DayReport buildDayReport(const HistoryExtract& extract, const MemberTable& table,
                         const std::vector<std::optional<qint64>>& wuOfLatest,
                         const std::vector<TeamDay>& teamDays, ReportTeam team) {
    DayReport report;
    report.team = std::move(team);
    report.teamDays = teamDays;
    const ReferenceDays& reference = extract.reference;
    if (!reference.latest || table.latest.isNull())
        return report;
    const size_t latest = size_t(*reference.latest);
    report.day = table.latest;
    report.previousDay = table.day1;
    report.members = int(table.rows.size());
    if (latest < teamDays.size())
        report.teamPoints = teamDays[latest].points;
    if (reference.day7 && size_t(*reference.day7) < teamDays.size())
        report.teamPpd7d =
            perDay(report.teamPoints - teamDays[size_t(*reference.day7)].points, table.span7());

    const std::vector<HistoryRow>& today = extract.rows[latest];
    const std::vector<int> todayByName = firstRows(today, extract.names.size());

    // The feed: every member by position, with its work units of the day, its rows (under
    // any of its names) added up as the member table adds its points.
    const auto memberOf = [&extract](quint32 name) {
        return name < extract.memberOf.size() ? extract.memberOf[name] : name;
    };
    std::vector<MemberFigures> unitsOfMember(extract.names.size());
    for (size_t i = 0; i < today.size() && i < wuOfLatest.size(); ++i) {
        if (today[i].name < extract.names.size())
            unitsOfMember[memberOf(today[i].name)].add(0, std::nullopt, wuOfLatest[i]);
    }
    QHash<QString, quint32> numberOf;
    for (size_t n = 0; n < extract.names.size(); ++n)
        numberOf.insert(extract.names[n], quint32(n));
    for (int i : table.byPosition) {
        const MemberRow& row = table.rows[size_t(i)];
        ReportMember member{row.plieur,   row.qvRef, row.pos,   row.points,
                            std::nullopt, row.gain1, row.gain7, perDay(row.gain7, table.span7())};
        if (const auto at = numberOf.constFind(row.plieur); at != numberOf.constEnd())
            member.workUnits = unitsOfMember[memberOf(*at)].wu;
        report.feed.push_back(std::move(member));
    }

    if (!reference.day1)
        return report;
    const std::vector<HistoryRow>& before = extract.rows[size_t(*reference.day1)];
    const std::vector<int> beforeByName = firstRows(before, extract.names.size());

    const Progression progression =
        compareDays(asRanking(today, extract.names), asRanking(before, extract.names));
    report.pointsGained = progression.totals.pointsGained;
    report.gainers = progression.totals.gainers;

    // The members of L that were there the day before, with what they gained since.
    struct Present {
        int row;
        qint64 posBefore;
    };
    std::vector<Present> present;
    QStringList arrived;
    for (int i : table.byPosition) {
        const MemberRow& row = table.rows[size_t(i)];
        const auto name = numberOf.constFind(row.plieur);
        const int then =
            name != numberOf.constEnd() && *name < beforeByName.size() ? beforeByName[*name] : -1;
        if (then < 0)
            arrived << row.plieur;
        else
            present.push_back(Present{i, before[size_t(then)].pos});
    }
    report.newCount = int(arrived.size());
    report.newMembers = cut(arrived, DayReport::kListed);
    QStringList left;
    for (const LeftMember& member : table.left)
        left << member.plieur;
    report.departedCount = int(left.size());
    report.departed = cut(left, DayReport::kListed);

    // The best producers: the largest gains first, ties by position.
    std::vector<const Present*> byGain;
    for (const Present& member : present) {
        const MemberRow& row = table.rows[size_t(member.row)];
        if (row.gain1 && *row.gain1 > 0)
            byGain.push_back(&member);
    }
    std::stable_sort(byGain.begin(), byGain.end(), [&table](const Present* a, const Present* b) {
        return *table.rows[size_t(a->row)].gain1 > *table.rows[size_t(b->row)].gain1;
    });
    for (size_t i = 0; i < byGain.size() && i < size_t(DayReport::kProducers); ++i) {
        const MemberRow& row = table.rows[size_t(byGain[i]->row)];
        report.producers.push_back(ReportProducer{int(i) + 1, row.plieur, *row.gain1, row.points});
    }

    const std::vector<int> crossed = dayMilestones(table);
    for (size_t k = 0; k < crossed.size() && k < size_t(DayReport::kListed); ++k)
        report.milestones.push_back(ReportMilestone{table.rows[size_t(crossed[k])].plieur,
                                                    *table.rows[size_t(crossed[k])].milestone});
    report.moreMilestones = qint64(crossed.size() - report.milestones.size());

    // Overtakes: members who stood below another the day before and now stand above, the
    // largest gains first; for each, the members passed nearest first. Whether a member passed
    // anyone is one look at the lowest position now of those above it the day before.
    std::vector<const Present*> byBefore;
    for (const Present& member : present)
        byBefore.push_back(&member);
    std::stable_sort(byBefore.begin(), byBefore.end(), [](const Present* a, const Present* b) {
        return a->posBefore < b->posBefore;
    });
    std::vector<size_t> placeBefore(table.rows.size());
    std::vector<qint64> lowestAbove(byBefore.size() + 1, std::numeric_limits<qint64>::min());
    for (size_t k = 0; k < byBefore.size(); ++k) {
        placeBefore[size_t(byBefore[k]->row)] = k;
        lowestAbove[k + 1] = std::max(lowestAbove[k], table.rows[size_t(byBefore[k]->row)].pos);
    }
    for (const Present* mover : byGain) {
        if (report.overtakes.size() >= size_t(DayReport::kOvertakes))
            break;
        const MemberRow& row = table.rows[size_t(mover->row)];
        const size_t place = placeBefore[size_t(mover->row)];
        if (lowestAbove[place] <= row.pos)
            continue;
        ReportOvertake overtake{row.plieur, *row.gain1, {}, 0};
        for (size_t k = place; k-- > 0;) {
            const Present* other = byBefore[k];
            const MemberRow& passed = table.rows[size_t(other->row)];
            if (other->posBefore >= mover->posBefore || passed.pos <= row.pos)
                continue;
            if (overtake.passed.size() < ReportOvertake::kShown)
                overtake.passed << passed.plieur;
            else
                ++overtake.morePassed;
        }
        if (!overtake.passed.isEmpty())
            report.overtakes.push_back(std::move(overtake));
    }
    return report;
}

namespace {

QStringList teamNames(const std::vector<TeamPassing>& teams) {
    QStringList names;
    for (const TeamPassing& passing : teams)
        names << (passing.name.isEmpty() ? QStringLiteral("n° %1").arg(passing.team)
                                         : passing.name);
    return names;
}

// The team's name and its place among all teams, when the team history holds them. A base
// without team days (or from before them) gives a report about the members alone.
void addTeamStanding(Database& db, ReportTeam& team) {
    if (!team.number)
        return;
    try {
        if (team.name.isEmpty())
            team.name = readTeamNames(db).value(*team.number);
        if (team.standing)
            return;
        const TeamStanding standing = teamStanding(db, *team.number);
        if (!standing.known)
            return;
        ReportTeamStanding shown;
        shown.rank = standing.rank;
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
    if (extract.reference.latest)
        units = readHistoryDayWorkUnits(db, days[size_t(*extract.reference.latest)]);
    if (!team.number)
        team.number = readTeamNumber(db);
    addTeamStanding(db, team);
    return buildDayReport(extract, table, units, readTeamPointsPerDay(db), std::move(team));
}

} // namespace vemo
