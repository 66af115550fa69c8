#pragma once

#include "common/catch_up.h"
#include "store/team_store.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

class Database;

// The team history as the figures read it.
struct TeamHistory {
    std::vector<StoredTeamDay> days; // oldest first
    QHash<quint32, QString> names;
    std::vector<quint32> followed;
    quint32 team = 0; // the team the figures are for
    // For the members-against-team check: today's ranking's date and the points of the
    // members' history day of the latest team day.
    QString todayDate;
    std::optional<qint64> memberPoints;
    bool empty() const { return days.empty(); }
};

// Reads the team history; team: the one the figures are for, else the settings' team, else
// the one the latest day was kept for.
TeamHistory readTeamHistory(Database& db, std::optional<quint32> team = std::nullopt);

// A team on the latest day with its figures.
struct TeamLine {
    quint32 team = 0;
    QString name;
    qint64 rank = 0;
    qint64 score = 0;
    std::optional<qint64> gain24;
    std::optional<qint64> gain7;
    std::optional<qint64> gain30;
    std::optional<qint64> ppd7;
    // Against the team followed (its own line has none): the difference of scores, the days
    // until one passes the other and that day.
    std::optional<qint64> gap;
    CloseTime close;
    std::optional<QDate> closeDay;
    bool own = false;
};

struct TeamFigures {
    bool known = false; // the team is kept on the latest day
    QDate latest;
    qint64 teamCount = 0;
    TeamLine own;
    // Rank on the day compared with minus rank on the latest day: positive when the team went
    // up.
    std::optional<qint64> rankChange24;
    std::optional<qint64> rankChange7;
    // Ranks projected at each kept team's PPD 7 j, in 1, 7 and 30 days.
    std::optional<qint64> projected1;
    std::optional<qint64> projected7;
    std::optional<qint64> projected30;
    // The 5 teams just before, the team, the 5 just after, in the day's order.
    std::vector<TeamLine> radar;
    // Set when the members add up to more points than the team file gives the team.
    QString consistency;
};

// The members' points may pass their team's score by this much before the figures disagree
// (and by more than an hour of the team's production).
constexpr qint64 kConsistencyMargin = 1000;

// How many teams the radar shows on each side.
constexpr int kTeamRadarSide = 5;

TeamFigures teamFigures(const TeamHistory& history);

// One day of the team followed, for the chart: its rank and the points it gained per day since
// the day before it in the history (none on the first).
struct TeamChartDay {
    QDate day;
    qint64 rank = 0;
    std::optional<qint64> gained;
};
std::vector<TeamChartDay> teamChartDays(const TeamHistory& history);

// The members-against-team check on the latest team day as a base holds it (empty when the
// figures agree or cannot be compared): what an import of either file says at its end.
QString teamConsistencyWarning(Database& db);

// Every team kept on the latest day with its figures, in the day's order (gap and close
// unset), and where the team followed is among them (-1 when not kept).
struct LatestTeamLines {
    QDate latest;
    qint64 span7 = 0; // calendar days from day7 to the latest day; 0 without day7
    std::vector<TeamLine> lines;
    int own = -1;
};
LatestTeamLines latestTeamLines(const TeamHistory& history);
// Sets line's gap and days to close against the team followed, line ahead of it or behind,
// as the radar shows them.
void setAgainstOwn(TeamLine& line, const TeamLine& own, bool ahead, qint64 span7,
                   const QDate& latest);

// The projected rank of the team on the latest day in days days (exposed for the tests).
std::optional<qint64> projectedRank(const TeamHistory& history, int days);

} // namespace vemo
