/*
 * Lists the recent updates of a team with its points, its rank and what changed since the update
 * before, and turns the list into CSV. The walk takes in the older updates as well as the listed
 * ones, since the last known points of each name and the team's last total are carried from one
 * update to the next. A team file near enough in time replaces the summed points and adds the
 * rank.
 */
#include "history/update_lines.h"

#include "common/csv.h"
#include "store/update_store.h"

#include <QDateTime>
#include <QStringList>
#include <cstdlib>
#include <unordered_map>

namespace vemo {

namespace {

// The team file of the same hour as a members' update: the nearest within kSameHourSeconds.
const TeamUpdate* teamFileOf(const std::vector<TeamUpdate>& teamUpdates, qint64 instant) {
    const TeamUpdate* nearest = nullptr;
    for (const TeamUpdate& update : teamUpdates) {
        const qint64 off = std::llabs(update.instant - instant);
        if (off <= kSameHourSeconds && (!nearest || off < std::llabs(nearest->instant - instant)))
            nearest = &update;
    }
    return nearest;
}

QString numberText(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QString();
}

} // namespace

std::vector<UpdateLine> readUpdateLines(Database& db, std::optional<quint32> team, int hours) {
    std::vector<UpdateLine> lines;
    const std::vector<UpdateHead> heads = readUpdates(db);
    if (heads.empty())
        return lines;
    // The test below is a strict >: with hours at 24, an update exactly 24 h older than the latest
    // is not listed.
    const qint64 from = heads.back().instant - qint64(hours) * 3600;
    const std::vector<TeamUpdate> teamUpdates =
        team ? readTeamUpdates(db, *team) : std::vector<TeamUpdate>();
    // What each member had at the update before the one being read.
    std::unordered_map<quint32, std::optional<qint64>> before;
    std::optional<qint64> previousPoints;
    walkUpdates(db, [&](const UpdateHead& head, const UpdateState& state,
                        const std::vector<quint32>& changed) {
        qint64 gainers = 0;
        // before is brought up to date from changed alone, so changed must hold the names that
        // left as well as those whose points moved.
        for (const quint32 name : changed) {
            const auto now = state.find(name);
            const auto then = before.find(name);
            const std::optional<qint64> points =
                now != state.end() ? now->second.points : std::nullopt;
            // A name not held before counts from 0, so it is a gainer as soon as it has points;
            // one held with unknown points is not counted.
            const std::optional<qint64> had =
                then != before.end() ? then->second : std::optional<qint64>(0);
            if (points && had && *points > *had)
                ++gainers;
            if (now == state.end())
                before.erase(name);
            else
                before[name] = points;
        }
        UpdateLine line;
        line.instant = head.instant;
        line.teamPoints = head.points;
        if (const TeamUpdate* file = teamFileOf(teamUpdates, head.instant)) {
            line.teamPoints = file->points;
            line.rank = file->rank;
        }
        if (head.instant > from) {
            // The first listed line gets no gain even when an older update is known, so a gain is
            // the difference between two lines of the list.
            if (previousPoints && !lines.empty()) {
                qint64 gain = 0;
                if (!__builtin_sub_overflow(line.teamPoints, *previousPoints, &gain))
                    line.gain = gain;
                line.gainers = gainers;
            }
            lines.push_back(line);
        }
        previousPoints = line.teamPoints;
        return true;
    });
    return lines;
}

QByteArray updateLinesCsv(const std::vector<UpdateLine>& lines) {
    static const QStringList headers{QStringLiteral("Relevé"), QStringLiteral("Points de l'équipe"),
                                     QStringLiteral("Gain"), QStringLiteral("Membres ayant gagné"),
                                     QStringLiteral("Rang de l'équipe")};
    CsvTable table(headers, qsizetype(lines.size()));
    for (const UpdateLine& line : lines) {
        // The day and hour follow the computer's time zone, so one instant can read differently on
        // another machine.
        table.add(QDateTime::fromSecsSinceEpoch(line.instant, Qt::UTC)
                      .toLocalTime()
                      .toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        table.add(QString::number(line.teamPoints));
        table.add(numberText(line.gain));
        table.add(numberText(line.gainers));
        table.add(numberText(line.rank));
        table.endRow();
    }
    return table.bytes();
}

} // namespace vemo
