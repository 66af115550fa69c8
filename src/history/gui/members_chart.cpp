/*
 * Draws two lines over the days, the members present and those active, against one date axis and
 * one axis of counts. A day's place is its distance from the first day, so the points, the labels
 * and the range all go through xOf. The days must come oldest first, as the first and last entries
 * set the ends.
 */
#include "history/gui/members_chart.h"

#include "history/gui/history_chart.h"
#include "widgets/chart_parts.h"
#include "widgets/french_value_axis.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>

namespace vemo {

namespace {

constexpr int kChartFontSize = 7;
const QColor kPresentColour(0, 0, 192);
const QColor kActiveColour(0, 128, 0);

} // namespace

QChart* membersChart(const std::vector<MembersOfDay>& days) {
    auto* chart = new QChart;
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    QFont small = chart->font();
    small.setPointSize(kChartFontSize);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(small);
    const QDate first = days.empty() ? QDate() : days.front().day;
    const QDate last = days.empty() ? QDate() : days.back().day;
    // From 3 March, 7 March lies at 4, even with no entry for the days between.
    const auto xOf = [&first](const QDate& day) { return qreal(first.daysTo(day)); };

    ValueRange counts;
    counts.add(0);
    QLineSeries* present = chartLine(QStringLiteral("Membres présents"), kPresentColour);
    QLineSeries* active = chartLine(QStringLiteral("Actifs 7 j"), kActiveColour);
    for (const MembersOfDay& day : days) {
        present->append(xOf(day.day), qreal(day.present));
        counts.add(day.present);
        // A day without the figure gets no point: the line runs straight between its neighbours.
        if (day.active7)
            active->append(xOf(day.day), qreal(*day.active7));
    }

    auto* dates = new QCategoryAxis;
    dates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dates->setLabelsFont(small);
    dates->setTruncateLabels(false);
    dates->setGridLineVisible(false);
    for (const DateTick& tick : dateAxisTicks(first, last))
        dates->append(tick.label, xOf(tick.day));
    // Without days the axis still has a width, from -0.5 to 0.5.
    dates->setRange(-0.5, (first.isValid() ? xOf(last) : 0) + 0.5);
    chart->addAxis(dates, Qt::AlignBottom);
    QCategoryAxis* axis = frenchValueAxis(counts.low, counts.high, small);
    chart->addAxis(axis, Qt::AlignLeft);
    for (QLineSeries* series : {present, active}) {
        // A series must be in the chart, like the axes, before attachAxis() can join them.
        chart->addSeries(series);
        series->attachAxis(dates);
        series->attachAxis(axis);
    }
    return chart;
}

} // namespace vemo
