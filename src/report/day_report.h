#pragma once

#include "history/active_counts.h"
#include "history/history_series.h"
#include "history/member_table.h"
#include "history/sub_teams.h"
#include "month/month_ranking.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vemo {

// The team among the other teams, from the team day of the report's day (the team summary of
// that day), as the caller knows it.
struct ReportTeamStanding {
    qint64 rank = 0;
    std::optional<qint64> points;    // the team's points in the team summary
    std::optional<qint64> change24h; // places gained over 24 hours: +3 is three places up
    std::optional<qint64> change7d;
    std::optional<qint64> ppd7d;
    QStringList passed;   // teams the team passed since the previous day
    QStringList passedBy; // teams that passed the team since the previous day
};

// Who the report is about, as the caller knows it.
struct ReportTeam {
    std::optional<quint32> number; // the settings' team number
    QString name;                  // empty when unknown
    std::optional<ReportTeamStanding> standing;
};

struct ReportProducer {
    int rank = 0; // 1 for the day's best
    QString name;
    qint64 gained = 0;
    std::optional<qint64> points;
};

struct ReportMilestone {
    QString name;
    qint64 milestone = 0;
};

// A member who moved above others since the previous day.
struct ReportOvertake {
    static constexpr int kShown = 5;
    QString name;
    qint64 gained = 0;
    QStringList passed; // the members now below, nearest first, kShown at most
    qint64 morePassed = 0;
};

// A member of the day, for the feed.
struct ReportMember {
    QString name;
    QString qvRef;
    qint64 rank = 0;                 // the position in the team
    std::optional<qint64> donorRank; // among all donors, when the day is an official summary
    std::optional<qint64> points;
    std::optional<qint64> workUnits;
    std::optional<qint64> gain24h;
    std::optional<qint64> gain7d;
    std::optional<qint64> ppd7d;
};

// A list cut to its first entries.
struct ReportNames {
    QStringList shown;
    qint64 more = 0; // the entries left out
};

// Where the team's points of the report come from.
enum class TeamPointsSource {
    Official,     // the team summary of the day
    MembersTotal, // the points of the day's members added up
};

// The day's report: the latest day of the history against the previous one.
struct DayReport {
    static constexpr int kProducers = 10;
    static constexpr int kListed = 20;
    static constexpr int kOvertakes = 10;

    QDate day; // the latest day; null when the history is empty
    std::optional<QDate> previousDay;
    ReportTeam team;
    // The team summary's points when the standing gives them, else the day's rows added up.
    qint64 teamPoints = 0;
    TeamPointsSource pointsSource = TeamPointsSource::MembersTotal;
    int members = 0;
    // Against the previous day; meaningful when previousDay is set. Members as MemberIdentity
    // tells them apart, as the progression counts them.
    qint64 pointsGained = 0; // over the members there on both days
    int gainers = 0;
    int newCount = 0;
    int departedCount = 0;
    // The team summary's PPD 7 j when the standing gives it, else the members' history's when
    // it has a day 7 days back.
    std::optional<qint64> teamPpd7d;
    std::vector<ReportProducer> producers;
    std::vector<ReportMilestone> milestones; // kListed at most
    qint64 moreMilestones = 0;               // the ones left out
    ReportNames newMembers;
    ReportNames departed;
    std::vector<ReportOvertake> overtakes;
    std::vector<ReportMember> feed; // every member of the day by position
    std::vector<TeamDay> teamDays;  // the team's points on each day of the history
    ActiveCounts active;            // the members of the day and those who fold
    // On the first history day of a month: the month just ended, its first kMonthShown.
    std::optional<MonthRanking> monthEnded;
    static constexpr int kMonthShown = 10;
    QString subTeamPattern;        // the setting "Sous-équipes" when it is set and sound
    std::vector<SubTeam> subTeams; // under it

    bool empty() const { return !day.isValid(); }
};

// wuOfLatest: the work units of the latest day's rows in row order (may be empty).
DayReport buildDayReport(const HistoryExtract& extract, const MemberTable& table,
                         const std::vector<std::optional<qint64>>& wuOfLatest,
                         const std::vector<TeamDay>& teamDays, ReportTeam team);
// Read in one read transaction and built; the standing is the team day of the report's day,
// when the team history holds it. Throws StoreError.
DayReport readDayReport(Database& db, ReportTeam team);

} // namespace vemo
