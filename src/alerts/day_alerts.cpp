#include "alerts/day_alerts.h"

#include "common/table_cells.h"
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
    return formatWholeNumber(value, NumberStyle::Grouped);
}

// A member's points on each recent day, by name number; none where absent or not a number.
std::vector<std::optional<qint64>> pointsOf(quint32 name, const RecentDays& recent,
                                            const std::vector<QHash<quint32, qint64>>& byDay) {
    std::vector<std::optional<qint64>> series;
    series.reserve(recent.days.size());
    for (const QHash<quint32, qint64>& day : byDay) {
        const auto found = day.constFind(name);
        series.push_back(found == day.constEnd() ? std::nullopt
                                                 : std::optional<qint64>(found.value()));
    }
    return series;
}

// The same points from day from to day to (indexes into the series), each day known. Points
// gone down are a misread file, said as such, not a spell.
bool flatBetween(const std::vector<std::optional<qint64>>& series, size_t from, size_t to) {
    for (size_t k = from; k <= to; ++k) {
        if (!series[k])
            return false;
        if (k > from && *series[k] != *series[k - 1])
            return false;
    }
    return true;
}

// A name in an alert's line: one alert a line, so a line break in a name (a team's may hold
// one) is shown as the grids show it, not as a line of its own.
QString inLine(QString name) {
    name.replace(QStringLiteral("\r\n"), QStringLiteral("⏎"));
    name.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    name.replace(QLatin1Char('\r'), QStringLiteral("⏎"));
    return name;
}

QString daysText(int days) {
    return days == 1 ? QStringLiteral("1 jour") : QStringLiteral("%1 jours").arg(days);
}

} // namespace

DayAlerts computeDayAlerts(const MemberTable& table, const RecentDays& recent,
                           const std::vector<QString>& names, int idleDays,
                           const std::vector<quint32>& memberOf) {
    DayAlerts result;
    result.day = table.latest;
    if (table.empty() && table.left.empty())
        return result;
    std::vector<Alert>& alerts = result.alerts;

    // Spells: the days m-N-1 .. m, m the latest.
    const size_t n = size_t(qMax(1, idleDays));
    if (recent.days.size() >= n + 2 && recent.days.back() == table.latest) {
        // By member: the names one register number has had are one.
        const auto member = [&memberOf](quint32 name) {
            return name < memberOf.size() ? memberOf[name] : name;
        };
        std::vector<QHash<quint32, qint64>> byDay;
        for (const std::vector<HistoryRow>& rows : recent.rows) {
            // A member's rows added up as everywhere it is followed (none when one of them is
            // not a number).
            QHash<quint32, MemberFigures> figures;
            for (const HistoryRow& row : rows)
                figures[member(row.name)].add(row.pos, row.points);
            QHash<quint32, qint64> day;
            for (auto it = figures.constBegin(); it != figures.constEnd(); ++it) {
                if (it.value().points)
                    day.insert(it.key(), *it.value().points);
            }
            byDay.push_back(std::move(day));
        }
        const size_t m = recent.days.size() - 1;
        QHash<QString, quint32> numbers;
        for (size_t i = 0; i < names.size(); ++i)
            numbers.insert(names[i], member(quint32(i)));
        for (const int index : table.byPosition) {
            const MemberRow& row = table.rows[size_t(index)];
            const auto number = numbers.constFind(row.plieur);
            if (number == numbers.constEnd())
                continue;
            const auto series = pointsOf(number.value(), recent, byDay);
            if (!series[m - n - 1] || !series[m])
                continue;
            if (flatBetween(series, m - n, m) && *series[m - n] > *series[m - n - 1])
                alerts.push_back(
                    {AlertKind::Idle, row.plieur,
                     QStringLiteral("Sans points depuis %1 : %2 (%3 points)")
                         .arg(daysText(int(n)), inLine(row.plieur), points(*series[m])),
                     *series[m]});
            else if (flatBetween(series, m - n - 1, m - 1) && *series[m] > *series[m - 1])
                alerts.push_back({AlertKind::Resumed, row.plieur,
                                  QStringLiteral("Reprise après %1 sans points : %2 (+%3 points)")
                                      .arg(daysText(int(n)), inLine(row.plieur),
                                           points(*series[m] - *series[m - 1])),
                                  *series[m] - *series[m - 1]});
        }
    }

    for (const int index : dayMilestones(table)) {
        const MemberRow& row = table.rows[size_t(index)];
        alerts.push_back({AlertKind::Milestone, row.plieur,
                          QStringLiteral("Jalon franchi : %1 a dépassé %2 points")
                              .arg(inLine(row.plieur), points(*row.milestone)),
                          *row.milestone});
    }
    // On the history's first day everyone is new: nothing to say.
    if (table.day1) {
        for (const int index : table.byPosition) {
            const MemberRow& row = table.rows[size_t(index)];
            if (row.isNew)
                alerts.push_back({AlertKind::New, row.plieur,
                                  QStringLiteral("Nouveau : %1").arg(inLine(row.plieur)),
                                  row.points});
        }
        for (const LeftMember& left : table.left)
            alerts.push_back({AlertKind::Departed, left.plieur,
                              QStringLiteral("Parti : %1").arg(inLine(left.plieur))});
    }
    for (const int index : table.byPosition) {
        const MemberRow& row = table.rows[size_t(index)];
        if (row.gain1 && *row.gain1 < 0 && row.points)
            alerts.push_back({AlertKind::PointsDown, row.plieur,
                              QStringLiteral("Points en baisse : %1 (%2 → %3 points, fichier "
                                             "mal lu ?)")
                                  .arg(inLine(row.plieur), points(*row.points - *row.gain1),
                                       points(*row.points)),
                              *row.gain1});
    }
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
                   : QStringLiteral("%1 (n° %2)").arg(inLine(passing.name)).arg(passing.team);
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
    const size_t wanted = size_t(qMax(1, idleDays)) + 2;
    for (size_t d = days.size() > wanted ? days.size() - wanted : 0; d < days.size(); ++d) {
        recent.days.push_back(days[d].day);
        recent.rows.push_back(readHistoryRows(db, days[d]));
    }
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
