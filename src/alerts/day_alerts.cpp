#include "alerts/day_alerts.h"

#include "common/inert_text.h"

#include "common/french_digits.h"
#include "history/history_extract.h"
#include "history/milestones.h"
#include "members/member_identity.h"
#include "store/progression_queries.h"
#include "store/settings_store.h"
#include "store/team_store.h"
#include "teams/team_standing.h"

#include <QHash>
#include <optional>

namespace vemo {

namespace {

QString points(qint64 value) {
    return frenchCount(value, u"point", u"points");
}

QString signedPoints(qint64 value) {
    return QStringLiteral("%1 %2").arg(value > 0 ? QLatin1Char('+') + frenchDigits(value)
                                                 : frenchDigits(value),
                                       frenchPlural(value, u"point", u"points"));
}

QString daysText(qint64 days) {
    return frenchCount(days, u"jour", u"jours");
}

// The members' points on the history days going back from the latest, each member its rows
// added up as everywhere it is followed (none when one of them is not a number); days read
// as the spells reach them.
class SpellDays {
public:
    SpellDays(const RecentDays& recent, const std::vector<quint32>& memberOf)
        : m_recent(recent), m_memberOf(memberOf) {}

    // Whether the history has a day that many days back from the latest (0 the latest).
    bool has(size_t back) {
        while (m_days.size() <= back && !m_ended) {
            QDate day;
            std::vector<HistoryRow> rows;
            m_ended = !m_recent.earlier || !m_recent.earlier(m_days.size(), day, rows);
            if (!m_ended)
                m_days.push_back(Day{day, pointsOf(rows)});
        }
        return back < m_days.size();
    }
    QDate day(size_t back) const { return m_days[back].day; }
    std::optional<qint64> points(quint32 member, size_t back) const {
        const auto found = m_days[back].points.constFind(member);
        if (found == m_days[back].points.constEnd())
            return std::nullopt;
        return found.value();
    }
    // The same known points on every day from back from to back to (from <= to).
    bool flat(quint32 member, size_t from, size_t to) {
        if (!has(to))
            return false;
        const std::optional<qint64> first = points(member, from);
        for (size_t k = from; k <= to; ++k) {
            if (!first || points(member, k) != first)
                return false;
        }
        return true;
    }

private:
    struct Day {
        QDate day;
        QHash<quint32, qint64> points;
    };
    QHash<quint32, qint64> pointsOf(const std::vector<HistoryRow>& rows) const {
        QHash<quint32, MemberFigures> figures;
        for (const HistoryRow& row : rows)
            figures[memberOfName(m_memberOf, row.name)].add(row.pos, row.points);
        QHash<quint32, qint64> day;
        for (auto it = figures.constBegin(); it != figures.constEnd(); ++it) {
            if (it.value().points)
                day.insert(it.key(), *it.value().points);
        }
        return day;
    }

    const RecentDays& m_recent;
    const std::vector<quint32>& m_memberOf;
    std::vector<Day> m_days; // newest first
    bool m_ended = false;
};

// The calendar days without points before a resume on the latest day: from the last day with
// a gain (the first of the days with the points the member had the day before), both days
// left out. The days before the history's first, or a day the member is missing from, are not
// known: the spell is counted from the earliest day known flat.
qint64 spellBeforeResume(SpellDays& days, quint32 member, size_t flatUpTo) {
    size_t back = flatUpTo;
    while (days.has(back + 1) && days.points(member, back + 1) &&
           days.points(member, back + 1) == days.points(member, 1))
        ++back;
    return days.day(back).daysTo(days.day(0)) - 1;
}

// Idle and resumed members: the spells are over idleDays history days, from the latest day
// back.
void addSpellAlerts(std::vector<Alert>& alerts, const MemberTable& table, SpellDays& days,
                    const std::vector<QString>& names, int idleDays,
                    const std::vector<quint32>& memberOf) {
    const size_t n = size_t(qMax(1, idleDays));
    if (!days.has(n + 1) || days.day(0) != table.latest)
        return;
    QHash<QString, quint32> members;
    for (size_t i = 0; i < names.size(); ++i)
        members.insert(names[i], memberOfName(memberOf, quint32(i)));
    for (const int index : table.byPosition) {
        const MemberRow& row = table.rows[size_t(index)];
        const auto found = members.constFind(row.plieur);
        if (found == members.constEnd())
            continue;
        const quint32 member = found.value();
        const std::optional<qint64> now = days.points(member, 0);
        const std::optional<qint64> before = days.points(member, n + 1);
        if (!now || !before)
            continue;
        if (days.flat(member, 0, n) && *days.points(member, n) > *before) {
            alerts.push_back({AlertKind::Idle, row.plieur,
                              QStringLiteral("Sans points depuis %1 : %2 (%3)")
                                  .arg(daysText(qint64(n)), inertLine(row.plieur), points(*now)),
                              *now});
        } else if (days.flat(member, 1, n + 1) && *now > *days.points(member, 1)) {
            alerts.push_back(
                {AlertKind::Resumed, row.plieur,
                 QStringLiteral("Reprise après %1 sans points : %2 (%3)")
                     .arg(daysText(spellBeforeResume(days, member, n + 1)), inertLine(row.plieur),
                          signedPoints(*now - *days.points(member, 1))),
                 *now - *days.points(member, 1)});
        }
    }
}

void addMilestoneAlerts(std::vector<Alert>& alerts, const MemberTable& table) {
    for (const int index : dayMilestones(table)) {
        const MemberRow& row = table.rows[size_t(index)];
        alerts.push_back({AlertKind::Milestone, row.plieur,
                          QStringLiteral("Jalon franchi : %1 a dépassé %2")
                              .arg(inertLine(row.plieur), points(*row.milestone)),
                          *row.milestone});
    }
}

// On the history's first day everyone is new: nothing to say.
void addArrivalAlerts(std::vector<Alert>& alerts, const MemberTable& table) {
    if (!table.day1)
        return;
    for (const int index : table.byPosition) {
        const MemberRow& row = table.rows[size_t(index)];
        if (row.isNew)
            alerts.push_back({AlertKind::New, row.plieur,
                              QStringLiteral("Nouveau : %1").arg(inertLine(row.plieur)),
                              row.points});
    }
    for (const LeftMember& left : table.left)
        alerts.push_back({AlertKind::Departed, left.plieur,
                          QStringLiteral("Parti : %1").arg(inertLine(left.plieur))});
}

void addPointsDownAlerts(std::vector<Alert>& alerts, const MemberTable& table) {
    for (const int index : table.byPosition) {
        const MemberRow& row = table.rows[size_t(index)];
        if (row.gain1 && *row.gain1 < 0 && row.points)
            alerts.push_back({AlertKind::PointsDown, row.plieur,
                              QStringLiteral("Points en baisse : %1 (%2 → %3, fichier mal lu ?)")
                                  .arg(inertLine(row.plieur),
                                       frenchDigits(*row.points - *row.gain1), points(*row.points)),
                              *row.gain1});
    }
}

} // namespace

DayAlerts computeDayAlerts(const MemberTable& table, const RecentDays& recent,
                           const std::vector<QString>& names, int idleDays,
                           const std::vector<quint32>& memberOf) {
    DayAlerts result;
    result.day = table.latest;
    if (table.empty() && table.left.empty())
        return result;
    SpellDays days(recent, memberOf);
    addSpellAlerts(result.alerts, table, days, names, idleDays, memberOf);
    addMilestoneAlerts(result.alerts, table);
    addArrivalAlerts(result.alerts, table);
    addPointsDownAlerts(result.alerts, table);
    return result;
}

namespace {

// The teams passed and passing since the previous team day, when that day is the members'
// latest day too: the same morning's news.
void addTeamAlerts(Database& db, DayAlerts& alerts) {
    if (alerts.day.isNull() || !hasTeamHistory(db))
        return;
    // Without a team number in the settings, the team the team days were kept for.
    const TeamStanding standing = teamStanding(db, readTeamNumber(db));
    if (!standing.known || standing.day != alerts.day)
        return;
    const auto nameOf = [](const TeamPassing& passing) {
        return passing.name.isEmpty()
                   ? QStringLiteral("n° %1").arg(passing.team)
                   : QStringLiteral("%1 (n° %2)")
                         .arg(inertLine(passing.name), QString::number(passing.team));
    };
    for (const TeamPassing& passing : standing.passed)
        alerts.alerts.push_back({AlertKind::TeamPassed, QString(),
                                 QStringLiteral("Équipe dépassée : %1").arg(nameOf(passing)),
                                 std::nullopt, passing.team, passing.name});
    for (const TeamPassing& passing : standing.passedBy)
        alerts.alerts.push_back(
            {AlertKind::PassedByTeam, QString(),
             QStringLiteral("L'équipe a été dépassée par : %1").arg(nameOf(passing)), std::nullopt,
             passing.team, passing.name});
}

} // namespace

DayAlerts readDayAlerts(Database& db, int idleDays) {
    ReadSnapshot snapshot(db);
    const HistoryExtract extract = readHistoryExtract(db);
    const MemberTable table = buildMemberTable(extract);
    const std::vector<HistoryDay> days = readHistoryDays(db);
    RecentDays recent;
    recent.earlier = [&db, &days](size_t back, QDate& day, std::vector<HistoryRow>& rows) {
        if (back >= days.size())
            return false;
        const HistoryDay& wanted = days[days.size() - 1 - back];
        day = wanted.day;
        rows = readHistoryRows(db, wanted);
        return true;
    };
    DayAlerts alerts = computeDayAlerts(table, recent, extract.names, idleDays, extract.memberOf);
    addTeamAlerts(db, alerts);
    return alerts;
}

QString dayAlertsText(const DayAlerts& alerts) {
    if (alerts.day.isNull())
        return QStringLiteral("Alertes : l'historique est vide.\n");
    QString text = QStringLiteral("Alertes du %1 : %2\n")
                       .arg(alerts.day.toString(QStringLiteral("dd/MM/yyyy")))
                       .arg(alerts.alerts.empty() ? QStringLiteral("aucune")
                                                  : QString::number(alerts.alerts.size()));
    for (const Alert& alert : alerts.alerts)
        text += alert.text + QLatin1Char('\n');
    return text;
}

} // namespace vemo
