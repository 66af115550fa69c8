/*
 * Builds the chart of a team's rank from one update to the next. Updates sit at x = 0, 1, 2… by
 * their index, which labels and ranks share, so a missing rank leaves a gap without shifting the
 * others. The caller owns the chart returned.
 */
#include "teams/gui/hourly_rank_chart.h"

#include "widgets/chart_parts.h"
#include "widgets/french_value_axis.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <algorithm>

namespace vemo {

namespace {

constexpr qsizetype kMostLabels = 6;
const QColor kRankColour(128, 0, 128);

} // namespace

bool hourlyRankChartDrawn(const HourlyRanks& ranks) {
    return std::count_if(ranks.ranks.begin(), ranks.ranks.end(),
                         [](const std::optional<qint64>& rank) { return rank.has_value(); }) > 1;
}

QChart* hourlyRankChart(const HourlyRanks& ranks) {
    auto* chart = new QChart;
    chart->legend()->hide();
    QFont small = chart->font();
    small.setPointSize(8);
    auto* places = new QCategoryAxis;
    places->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    places->setLabelsFont(small);
    places->setTruncateLabels(false);
    places->setGridLineVisible(false);
    const qsizetype count = ranks.labels.size();
    // Rounded up, so that six labels at most are placed: 48 updates give 53 / 6 = 8, hence labels
    // at 0, 8… 40. The minimum of 1 keeps the loop's step from being zero.
    const qsizetype every = std::max<qsizetype>(1, (count + kMostLabels - 1) / kMostLabels);
    for (qsizetype i = 0; i < count; i += every)
        places->append(ranks.labels[i], qreal(i));
    // Half a place of margin keeps the first and last points off the edges.
    places->setRange(-0.5, qreal(count) - 0.5);
    chart->addAxis(places, Qt::AlignBottom);

    ValueRange range;
    for (const std::optional<qint64>& rank : ranks.ranks) {
        if (rank)
            range.add(*rank);
    }
    QCategoryAxis* values = frenchValueAxis(
        range.empty() ? 1 : range.low, range.empty() ? 1 : range.high, small, AxisStart::Lowest);
    values->setReverse(true);
    chart->addAxis(values, Qt::AlignLeft);
    // One line per run of updates without a missing hour.
    QLineSeries* line = nullptr;
    for (size_t i = 0; i < ranks.ranks.size(); ++i) {
        if (!ranks.ranks[i]) {
            line = nullptr;
            continue;
        }
        // A missing rank resets line, so the next known one starts a new series. The series has to
        // be in the chart before the axes are attached to it.
        if (!line) {
            line = chartLine(QStringLiteral("Rang"), kRankColour);
            chart->addSeries(line);
            line->attachAxis(places);
            line->attachAxis(values);
        }
        line->append(qreal(i), qreal(*ranks.ranks[i]));
    }
    return chart;
}

} // namespace vemo
