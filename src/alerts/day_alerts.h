#pragma once

#include "history/member_table.h"
#include "store/history_store.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vemo {

class Database;

enum class AlertKind {
    Idle,
    Resumed,
    Milestone,
    New,
    Departed,
    PointsDown,
    TeamPassed,
    PassedByTeam
};

struct Alert {
    AlertKind kind;
    QString plieur; // the member; empty for a team's alert
    QString text;   // one line, in French
    // The alert's number: an idle member's points, the points of a resume, the milestone, a
    // new member's points, the points lost; none for a departure or a team.
    std::optional<qint64> figure = std::nullopt;
    // The team passed or passing (a team's alert), with its name as the team file gives it.
    quint32 team = 0;
    QString teamName = QString();
};

// The history days an idle spell is read from, newest first: the latest day, then each day
// before it. earlier(k) gives the k-th day back (0 the latest) and its rows, read when a
// spell reaches that far; false past the history's first day.
struct RecentDays {
    std::function<bool(size_t back, QDate& day, std::vector<HistoryRow>& rows)> earlier;
};

struct DayAlerts {
    QDate day; // the latest history day; null when the history is empty
    std::vector<Alert> alerts;
};

// What needs attention on the latest day of the history:
// - idle: the member's points stayed the same over the last idleDays history days, after a
//   gain the day before that spell began (so the alert comes once, the day the spell reaches
//   idleDays days, not every day after);
// - resumed: points gained on the latest day after idleDays history days or more without any;
//   the alert says the calendar days between the last day with a gain and the latest day;
// - milestones crossed since the previous day (none for a member absent that day);
// - new members (absent from every earlier day) and members of the previous day gone;
// - points gone down since the previous day (a sign of a misread file).
// A member missing from a day of a spell, or with points that are not a number, has no spell.
// memberOf: by name number, the member it belongs to (HistoryExtract::memberOf); empty, every
// name its own member.
DayAlerts computeDayAlerts(const MemberTable& table, const RecentDays& recent,
                           const std::vector<QString>& names, int idleDays,
                           const std::vector<quint32>& memberOf = {});

// Read from the base and computed, with the teams the team passed and those that passed it
// when the team history holds the same day. Throws StoreError.
DayAlerts readDayAlerts(Database& db, int idleDays);

// The alerts as the file of --alertes writes them: a title line with the day, then one line
// each, or a line saying there is none.
QString dayAlertsText(const DayAlerts& alerts);

} // namespace vemo
