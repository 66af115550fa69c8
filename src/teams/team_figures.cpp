#include "teams/team_figures.h"

#include "common/french_digits.h"
#include "common/points_per_day.h"
#include "history/reference_days.h"
#include "store/day_dates.h"
#include "store/settings_store.h"

#include <algorithm>

namespace vemo {

namespace {

const TeamDayRow* rowOf(const StoredTeamDay& day, quint32 team) {
    for (const TeamDayRow& row : day.rows) {
        if (row.team == team)
            return &row;
    }
    return nullptr;
}

qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Everything the figures look back to.
struct Looks {
    const StoredTeamDay* latest = nullptr;
    const StoredTeamDay* day1 = nullptr;
    const StoredTeamDay* day7 = nullptr;
    const StoredTeamDay* day30 = nullptr;
    qint64 span7 = 0;
};

Looks looksOf(const TeamHistory& history) {
    Looks looks;
    std::vector<QDate> dates;
    for (const StoredTeamDay& day : history.days)
        dates.push_back(day.head.day);
    const ReferenceDays reference = referenceDays(dates);
    const auto at = [&history](const std::optional<int>& index) {
        return index ? &history.days[size_t(*index)] : nullptr;
    };
    looks.latest = at(reference.latest);
    looks.day1 = at(reference.day1);
    looks.day7 = at(reference.day7);
    looks.day30 = at(reference.day30);
    if (looks.latest && looks.day7)
        looks.span7 = looks.day7->head.day.daysTo(looks.latest->head.day);
    return looks;
}

std::optional<qint64> gainSince(const StoredTeamDay* then, const TeamDayRow& now) {
    if (!then)
        return std::nullopt;
    const TeamDayRow* before = rowOf(*then, now.team);
    if (!before)
        return std::nullopt;
    return now.score - before->score;
}

TeamLine lineOf(const TeamHistory& history, const Looks& looks, const TeamDayRow& row) {
    TeamLine line;
    line.team = row.team;
    line.name = history.names.value(row.team);
    line.rank = row.rank;
    line.score = row.score;
    line.gain24 = gainSince(looks.day1, row);
    line.gain7 = gainSince(looks.day7, row);
    line.gain30 = gainSince(looks.day30, row);
    line.ppd7 = pointsPerDay(line.gain7, looks.span7);
    return line;
}

std::optional<qint64> rankChange(const StoredTeamDay* then, const TeamDayRow& now) {
    if (!then)
        return std::nullopt;
    const TeamDayRow* before = rowOf(*then, now.team);
    if (!before)
        return std::nullopt;
    return before->rank - now.rank;
}

bool ordersBefore(const TeamDayRow& a, const TeamDayRow& b) {
    return a.score != b.score ? a.score > b.score : a.team < b.team;
}

// The two official files are published about a minute apart, the team's first: the members
// may have gained a little more by theirs. Only more than 1 000 points over the team's score,
// and more than an hour of its production (its PPD 7 j / 24), says that a file was misread.
QString consistencyWarning(const TeamHistory& history, const StoredTeamDay& latest,
                           const TeamLine& own) {
    if (!history.memberPoints || history.todayDate.left(13) != latest.head.dateText.left(13))
        return QString();
    const qint64 excess = *history.memberPoints - own.score;
    const qint64 hour = own.ppd7 ? *own.ppd7 / 24 : 0;
    if (excess <= kConsistencyMargin || excess <= hour)
        return QString();
    return QStringLiteral("Les plieurs de l'équipe totalisent %1 le %2, %3 de plus que les %4 "
                          "que le résumé des équipes donne à l'équipe : l'un des deux fichiers a "
                          "peut-être été mal lu.")
        .arg(frenchCount(*history.memberPoints, u"point", u"points"),
             latest.head.day.toString(QStringLiteral("dd/MM/yyyy")),
             frenchCount(excess, u"point", u"points"), frenchCount(own.score, u"point", u"points"));
}

} // namespace

TeamHistory readTeamHistory(Database& db, std::optional<quint32> team) {
    TeamHistory history;
    history.days = readTeamDays(db);
    history.names = readTeamNames(db);
    history.followed = readFollowedTeams(db);
    if (!team)
        team = readTeamNumber(db);
    if (!team && !history.days.empty())
        team = history.days.back().head.ownTeam;
    history.team = team.value_or(0);
    if (!history.days.empty()) {
        history.todayDate = readDayDate(db, Day::Today);
        history.memberPoints = memberPointsOfDay(db, history.days.back().head.day);
    }
    return history;
}

std::optional<qint64> projectedRank(const TeamHistory& history, int days) {
    const Looks looks = looksOf(history);
    if (!looks.latest)
        return std::nullopt;
    const StoredTeamDay& latest = *looks.latest;
    const TeamDayRow* own = rowOf(latest, history.team);
    if (!own)
        return std::nullopt;
    const auto projected = [&](const TeamDayRow& row) {
        const TeamLine line = lineOf(history, looks, row);
        return row.score + line.ppd7.value_or(0) * days;
    };
    const qint64 ownScore = projected(*own);
    // The teams ahead of it that the day did not keep stay ahead.
    qint64 storedAhead = 0;
    qint64 passing = 0;
    for (const TeamDayRow& row : latest.rows) {
        if (row.team == own->team)
            continue;
        if (ordersBefore(row, *own))
            ++storedAhead;
        if (projected(row) > ownScore)
            ++passing;
    }
    const qint64 ownPlace = latest.head.ownTeam == history.team ? latest.head.ownPlace : own->rank;
    const qint64 unkeptAhead = std::max<qint64>(0, ownPlace - 1 - storedAhead);
    return 1 + unkeptAhead + passing;
}

TeamFigures teamFigures(const TeamHistory& history) {
    TeamFigures figures;
    const Looks looks = looksOf(history);
    if (!looks.latest)
        return figures;
    const StoredTeamDay& latest = *looks.latest;
    figures.latest = latest.head.day;
    figures.teamCount = latest.head.teamCount;
    const auto at =
        std::find_if(latest.rows.begin(), latest.rows.end(),
                     [&history](const TeamDayRow& row) { return row.team == history.team; });
    if (at == latest.rows.end())
        return figures;
    figures.known = true;
    figures.own = lineOf(history, looks, *at);
    figures.own.own = true;
    figures.rankChange24 = rankChange(looks.day1, *at);
    figures.rankChange7 = rankChange(looks.day7, *at);
    figures.projected1 = projectedRank(history, 1);
    figures.projected7 = projectedRank(history, 7);
    figures.projected30 = projectedRank(history, 30);

    // Only the run of places kept around the day's own team has true neighbours: a followed
    // team outside it is shown alone.
    const auto index = at - latest.rows.begin();
    std::ptrdiff_t runFirst = index;
    std::ptrdiff_t runLast = index;
    const auto ownAt =
        std::find_if(latest.rows.begin(), latest.rows.end(),
                     [&latest](const TeamDayRow& row) { return row.team == latest.head.ownTeam; });
    if (ownAt != latest.rows.end()) {
        const std::ptrdiff_t ownIndex = ownAt - latest.rows.begin();
        const qint64 ahead = std::min<qint64>(kTeamsKeptAround, latest.head.ownPlace - 1);
        const qint64 behind =
            std::min<qint64>(kTeamsKeptAround, latest.head.teamCount - latest.head.ownPlace);
        runFirst = std::max<std::ptrdiff_t>(0, ownIndex - std::ptrdiff_t(ahead));
        runLast = std::min<std::ptrdiff_t>(std::ptrdiff_t(latest.rows.size()) - 1,
                                           ownIndex + std::ptrdiff_t(behind));
        if (index < runFirst || index > runLast)
            runFirst = runLast = index;
    }
    const auto from = std::max<std::ptrdiff_t>(runFirst, index - kTeamRadarSide);
    const auto to = std::min<std::ptrdiff_t>(runLast, index + kTeamRadarSide);
    const TeamLine& own = figures.own;
    for (auto i = from; i <= to; ++i) {
        if (i == index) {
            figures.radar.push_back(own);
            continue;
        }
        TeamLine line = lineOf(history, looks, latest.rows[size_t(i)]);
        setAgainstOwn(line, own, i < index, looks.span7, latest.head.day);
        figures.radar.push_back(line);
    }

    figures.consistency = consistencyWarning(history, latest, own);
    return figures;
}

void setAgainstOwn(TeamLine& line, const TeamLine& own, bool ahead, qint64 span7,
                   const QDate& latest) {
    line.gap = ahead ? line.score - own.score : own.score - line.score;
    if (own.gain7 && line.gain7)
        line.close = ahead ? daysToClose(*line.gap, *own.gain7, *line.gain7, span7)
                           : daysToClose(*line.gap, *line.gain7, *own.gain7, span7);
    if (line.close.kind == CloseTime::Kind::Days)
        line.closeDay = latest.addDays(line.close.days);
}

LatestTeamLines latestTeamLines(const TeamHistory& history) {
    LatestTeamLines result;
    const Looks looks = looksOf(history);
    if (!looks.latest)
        return result;
    result.latest = looks.latest->head.day;
    result.span7 = looks.span7;
    result.lines.reserve(looks.latest->rows.size());
    for (const TeamDayRow& row : looks.latest->rows) {
        if (row.team == history.team)
            result.own = int(result.lines.size());
        result.lines.push_back(lineOf(history, looks, row));
    }
    if (result.own >= 0)
        result.lines[size_t(result.own)].own = true;
    return result;
}

QString teamConsistencyWarning(Database& db) {
    // The latest team day and the one its PPD 7 j looks back to, alone: the check after every
    // import must not read the whole team history.
    const std::vector<QDate> dates = readTeamDayDates(db);
    const ReferenceDays reference = referenceDays(dates);
    if (!reference.latest)
        return QString();
    std::vector<QDate> wanted{dates[size_t(*reference.latest)]};
    if (reference.day7)
        wanted.push_back(dates[size_t(*reference.day7)]);
    TeamHistory history;
    history.days = readTeamDaysOn(db, wanted);
    if (history.days.empty())
        return QString();
    history.team = readTeamNumber(db).value_or(history.days.back().head.ownTeam);
    history.todayDate = readDayDate(db, Day::Today);
    history.memberPoints = memberPointsOfDay(db, history.days.back().head.day);
    return teamFigures(history).consistency;
}

std::vector<TeamChartDay> teamChartDays(const TeamHistory& history) {
    std::vector<TeamChartDay> days;
    const StoredTeamDay* previous = nullptr;
    const TeamDayRow* previousRow = nullptr;
    for (const StoredTeamDay& day : history.days) {
        const TeamDayRow* row = rowOf(day, history.team);
        if (!row)
            continue;
        TeamChartDay point{day.head.day, row->rank, std::nullopt};
        // Over a gap in the history, the gain is shared out between its days.
        if (previousRow)
            point.gained = floorDiv(row->score - previousRow->score,
                                    std::max<qint64>(1, previous->head.day.daysTo(day.head.day)));
        previous = &day;
        previousRow = row;
        days.push_back(point);
    }
    return days;
}

} // namespace vemo
