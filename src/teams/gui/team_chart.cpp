#include "teams/gui/team_chart.h"

#include "widgets/chart_parts.h"
#include "widgets/french_value_axis.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPen>
#include <algorithm>
#include <limits>

namespace vemo {

namespace {

constexpr int kChartFontSize = 7;
constexpr int kDateTicks = 6;
const QColor kRankColour(0, 0, 192);
const QColor kGainColour(0, 128, 0);

qreal msecsOf(const QDate& day) {
    return qreal(day.startOfDay().toMSecsSinceEpoch());
}

} // namespace

QChart* teamChart(const std::vector<TeamChartDay>& days) {
    auto* chart = new QChart;
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    QFont small = chart->font();
    small.setPointSize(kChartFontSize);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(small);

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
    const QDate first = days.empty() ? QDate() : days.front().day;
    const QDate last = days.empty() ? QDate() : days.back().day;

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
    return chart;
}

} // namespace vemo
