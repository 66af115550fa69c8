/*
 * Groups a table's members by the name a pattern takes from theirs, totals each group, ranks the
 * groups and writes them as CSV. One pass over the members fills the sums; the points per day wait
 * for the finished 7-day gains, and sorting comes before ranking because a rank is read off the
 * neighbour above. The CSV keeps the order of the groups it is given.
 */
#include "history/sub_teams.h"

#include "common/code_point_order.h"
#include "common/csv.h"
#include "common/points_per_day.h"
#include "common/sub_team_pattern.h"
#include "history/member_table.h"

#include <QHash>
#include <algorithm>

namespace vemo {

namespace {

// An empty sum stays empty, so after an overflow later values cannot restart the total from a
// partial figure.
void addTo(std::optional<qint64>& sum, qint64 value) {
    qint64 result = 0;
    if (sum && !__builtin_add_overflow(*sum, value, &result))
        sum = result;
    else
        sum.reset();
}

QString number(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QString();
}

} // namespace

std::vector<SubTeam> subTeams(const MemberTable& table, const QRegularExpression& pattern) {
    std::vector<SubTeam> teams;
    QHash<QString, size_t> byName;
    for (int row : table.byPosition) {
        const MemberRow& member = table.rows[size_t(row)];
        const QString name = subTeamOf(pattern, member.plieur);
        if (name.isEmpty())
            continue;
        // The map holds indexes, not references: push_back() may move the teams and leave a
        // reference dangling.
        auto found = byName.constFind(name);
        if (found == byName.constEnd()) {
            found = byName.insert(name, teams.size());
            SubTeam team;
            team.name = name;
            // addTo() never fills an empty sum, so the total has to start at 0 here.
            if (table.day1)
                team.gain24 = 0;
            if (table.day7)
                team.gain7 = 0;
            teams.push_back(std::move(team));
        }
        SubTeam& team = teams[found.value()];
        ++team.members;
        team.active7 += member.active ? 1 : 0;
        if (member.points)
            team.points += *member.points;
        if (team.gain24 && member.pos1) {
            if (member.gain1)
                addTo(team.gain24, *member.gain1);
        }
        if (team.gain7 && member.pos7) {
            if (member.gain7)
                addTo(team.gain7, *member.gain7);
        }
        team.rows.push_back(row);
    }
    const qint64 span = table.span7();
    for (SubTeam& team : teams) {
        team.ppd7 = pointsPerDay(team.gain7, span);
    }
    std::sort(teams.begin(), teams.end(), [](const SubTeam& a, const SubTeam& b) {
        return a.points != b.points ? a.points > b.points : codePointLess(a.name, b.name);
    });
    // Equal points share a rank and the next rank skips: 500, 500, 300 give 1, 1, 3.
    for (size_t i = 0; i < teams.size(); ++i)
        teams[i].rank =
            i > 0 && teams[i].points == teams[i - 1].points ? teams[i - 1].rank : qint64(i) + 1;
    return teams;
}

// subTeamCsv() fills its cells in this order, so a column moved here must move there too.
QStringList subTeamHeaders() {
    return {QStringLiteral("Rang"),     QStringLiteral("Sous-équipe"),
            QStringLiteral("Membres"),  QStringLiteral("Actifs 7 j"),
            QStringLiteral("Points"),   QStringLiteral("Gain 24 h"),
            QStringLiteral("Gain 7 j"), QStringLiteral("PPD 7 j")};
}

QByteArray subTeamCsv(const std::vector<SubTeam>& teams) {
    CsvTable table(subTeamHeaders(), qsizetype(teams.size()));
    for (const SubTeam& team : teams) {
        table.add(QString::number(team.rank));
        table.addName(team.name);
        table.add(QString::number(team.members));
        table.add(QString::number(team.active7));
        table.add(QString::number(team.points));
        // A gain that is none gives an empty cell, while a gain of 0 is written as 0.
        table.add(number(team.gain24));
        table.add(number(team.gain7));
        table.add(number(team.ppd7));
        table.endRow();
    }
    return table.bytes();
}

} // namespace vemo
