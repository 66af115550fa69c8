#include "teams/gui/team_chart.h"

#include "common/french_digits.h"
#include "common/one_line.h"
#include "widgets/chart_parts.h"
#include "widgets/chart_setup.h"
#include "widgets/french_value_axis.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace vemo {

namespace {

constexpr int kDateTicks = 6;
const QColor kRankColour(0, 0, 192);
const QColor kGainColour(0, 128, 0);
// The followed teams' lines, thinner, in colours apart from the team's own.
const QColor kFollowedColours[] = {QColor(192, 96, 0),  QColor(160, 0, 160), QColor(0, 144, 160),
                                   QColor(128, 128, 0), QColor(192, 0, 64),  QColor(96, 96, 96)};

qreal msecsOf(const QDate& day) {
    return qreal(day.startOfDay().toMSecsSinceEpoch());
}

QString dayOf(double msecs) {
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(msecs)))
        .date()
        .toString(QStringLiteral("dd/MM/yyyy"));
}

QString rankText(double x, double y) {
    return QStringLiteral("%1 : rang %2").arg(dayOf(x), frenchDigits(qint64(std::llround(y))));
}

QString followedName(const FollowedTeam& team) {
    // The legend draws its text as HTML: a name stays text, on one line.
    const QString name = oneLine(team.name).toHtmlEscaped();
    return name.isEmpty() ? QStringLiteral("Rang de l'équipe n° %1").arg(team.team)
                          : QStringLiteral("Rang de %1 (n° %2)").arg(name).arg(team.team);
}

} // namespace

QChart* teamChart(const std::vector<TeamChartDay>& days,
                  const std::vector<FollowedTeam>& followed) {
    QFont small;
    QChart* chart = newDayChart(small);

    QLineSeries* rankLine = chartLine(QStringLiteral("Rang de l'équipe"), kRankColour);
    QLineSeries* gainLine = chartLine(QStringLiteral("Points gagnés par jour"), kGainColour);
    ValueRange ranks;
    ValueRange gains;
    for (const TeamChartDay& day : days) {
        rankLine->append(msecsOf(day.day), qreal(day.rank));
        ranks.add(day.rank);
        if (day.gained) {
            gainLine->append(msecsOf(day.day), qreal(*day.gained));
            gains.add(*day.gained);
        }
    }
    // The followed teams on the days the team's own line covers.
    QDate first = days.empty() ? QDate() : days.front().day;
    QDate last = days.empty() ? QDate() : days.back().day;
    std::vector<QLineSeries*> followedLines;
    for (const FollowedTeam& team : followed) {
        if (team.ranks.empty())
            continue;
        const QColor colour = kFollowedColours[followedLines.size() % std::size(kFollowedColours)];
        QLineSeries* line = chartLine(followedName(team), colour);
        QPen pen = line->pen();
        pen.setWidth(1);
        line->setPen(pen);
        for (const FollowedTeam::RankOn& day : team.ranks) {
            if (first.isValid() && (day.day < first || day.day > last))
                continue;
            line->append(msecsOf(day.day), qreal(day.rank));
            ranks.add(day.rank);
        }
        followedLines.push_back(line);
    }

    auto* dates = new QDateTimeAxis;
    dates->setFormat(QStringLiteral("dd/MM"));
    dates->setLabelsFont(small);
    if (first.isValid())
        dates->setRange(first.addDays(first == last ? -1 : 0).startOfDay(),
                        last.addDays(first == last ? 1 : 0).startOfDay());
    const qint64 span = first.isValid() ? std::max<qint64>(2, first.daysTo(last)) : 2;
    dates->setTickCount(int(std::min<qint64>(kDateTicks, span + 1)));
    chart->addAxis(dates, Qt::AlignBottom);

    chart->addSeries(rankLine);
    rankLine->attachAxis(dates);
    // Rank 1 at the top: the axis runs downwards.
    QCategoryAxis* rankAxis = frenchValueAxis(
        ranks.empty() ? 1 : ranks.low, ranks.empty() ? 1 : ranks.high, small, AxisStart::Lowest);
    rankAxis->setReverse(true);
    rankAxis->setLabelsColor(kRankColour);
    chart->addAxis(rankAxis, Qt::AlignLeft);
    rankLine->attachAxis(rankAxis);

    chart->addSeries(gainLine);
    gainLine->attachAxis(dates);
    QCategoryAxis* gainAxis =
        frenchValueAxis(gains.empty() ? 0 : gains.low, gains.empty() ? 0 : gains.high, small);
    gainAxis->setLabelsColor(kGainColour);
    chart->addAxis(gainAxis, Qt::AlignRight);
    gainLine->attachAxis(gainAxis);

    for (QLineSeries* line : followedLines) {
        chart->addSeries(line);
        line->attachAxis(dates);
        line->attachAxis(rankAxis);
        showPointsUnderPointer(line, rankText);
    }
    // Under the pointer: the day, and the rank or the points gained that day.
    showPointsUnderPointer(rankLine, rankText);
    showPointsUnderPointer(gainLine, [](double x, double y) {
        return QStringLiteral("%1 : %2 points")
            .arg(dayOf(x), frenchDigits(qint64(std::llround(y))));
    });
    return chart;
}

} // namespace vemo
