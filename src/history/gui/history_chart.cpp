#include "history/gui/history_chart.h"

#include "widgets/french_value_axis.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPen>
#include <algorithm>
#include <limits>
#include <optional>

namespace vemo {

namespace {

constexpr int kChartFontSize = 7;
constexpr int kDateTicks = 6;
const QColor kTeamColour(0, 128, 0);
const QColor kMemberColour(0, 0, 192);

qreal msecsOf(const QDate& day) {
    return qreal(day.startOfDay().toMSecsSinceEpoch());
}

// The lowest and highest of the values drawn.
struct Range {
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = std::numeric_limits<qint64>::min();
    void add(qint64 value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    bool empty() const { return low > high; }
};

QLineSeries* lineOf(const QString& name, const QColor& colour) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(colour);
    pen.setWidth(2);
    series->setPen(pen);
    series->setPointsVisible(true);
    return series;
}

} // namespace

bool historyChartHasPoints(const std::vector<TeamDay>& team, const std::vector<MemberDay>& member) {
    const bool teamPoints = std::any_of(team.begin(), team.end(),
                                        [](const TeamDay& day) { return day.gained.has_value(); });
    const bool memberPoints = std::any_of(
        member.begin(), member.end(), [](const MemberDay& day) { return day.points.has_value(); });
    return teamPoints || memberPoints;
}

QChart* historyChart(const std::vector<TeamDay>& team, const QString& plieur,
                     const std::vector<MemberDay>& member) {
    auto* chart = new QChart;
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    QFont small = chart->font();
    small.setPointSize(kChartFontSize);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(small);

    QDate first;
    QDate last;
    auto seeDay = [&first, &last](const QDate& day) {
        if (!first.isValid() || day < first)
            first = day;
        if (!last.isValid() || day > last)
            last = day;
    };

    Range gained;
    QLineSeries* teamLine = lineOf(QStringLiteral("Points gagnés par l'équipe"), kTeamColour);
    for (const TeamDay& day : team) {
        if (!day.gained)
            continue;
        teamLine->append(msecsOf(day.day), qreal(*day.gained));
        gained.add(*day.gained);
        seeDay(day.day);
    }
    Range points;
    QLineSeries* memberLine = nullptr;
    if (!plieur.isEmpty()) {
        memberLine = lineOf(QStringLiteral("Points de %1").arg(plieur), kMemberColour);
        for (const MemberDay& day : member) {
            if (!day.points)
                continue;
            memberLine->append(msecsOf(day.day), qreal(*day.points));
            points.add(*day.points);
            seeDay(day.day);
        }
    }

    auto* dates = new QDateTimeAxis;
    dates->setFormat(QStringLiteral("dd/MM"));
    dates->setLabelsFont(small);
    // A single day still needs a span to be drawn on.
    if (first.isValid())
        dates->setRange(first.addDays(first == last ? -1 : 0).startOfDay(),
                        last.addDays(first == last ? 1 : 0).startOfDay());
    const qint64 span = first.isValid() ? std::max<qint64>(2, first.daysTo(last)) : 2;
    dates->setTickCount(int(std::min<qint64>(kDateTicks, span + 1)));
    chart->addAxis(dates, Qt::AlignBottom);

    chart->addSeries(teamLine);
    teamLine->attachAxis(dates);
    QCategoryAxis* gains =
        frenchValueAxis(gained.empty() ? 0 : gained.low, gained.empty() ? 0 : gained.high, small);
    gains->setLabelsColor(kTeamColour);
    chart->addAxis(gains, Qt::AlignLeft);
    teamLine->attachAxis(gains);

    if (memberLine) {
        chart->addSeries(memberLine);
        memberLine->attachAxis(dates);
        QCategoryAxis* memberAxis =
            frenchValueAxis(points.empty() ? 0 : points.low, points.empty() ? 0 : points.high,
                            small, AxisStart::Lowest);
        memberAxis->setLabelsColor(kMemberColour);
        chart->addAxis(memberAxis, Qt::AlignRight);
        memberLine->attachAxis(memberAxis);
    }
    return chart;
}

} // namespace vemo
