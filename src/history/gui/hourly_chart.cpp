/*
 * Draws one bar per slot for a list of gains. hourlySlots() lays the gains out in places, and the
 * bars, the labels and the bottom axis all count in those places, from 0. hourlyChart() builds a
 * chart even with nothing to draw, which hourlyChartHasBars() tells beforehand. The chart returned
 * has no parent: the caller owns it.
 */
#include "history/gui/hourly_chart.h"

#include "widgets/chart_parts.h"
#include "widgets/french_value_axis.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QSet>
#include <algorithm>

namespace vemo {

namespace {

constexpr qsizetype kMostLabels = 6;

} // namespace

bool hourlyChartHasBars(const std::vector<HourlyGain>& gains) {
    for (const HourlyGain& gain : gains) {
        // A gain of 0 counts: the test is for a figure, not for its size.
        if (gain.gained)
            return true;
    }
    return false;
}

QChart* hourlyChart(const std::vector<HourlyGain>& gains, const QString& title,
                    const QColor& colour) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    QFont small = chart->font();
    small.setPointSize(8);
    const std::vector<HourlySlot> places = hourlySlots(gains);
    auto* bars = new QBarSet(title);
    bars->setColor(colour);
    ValueRange range;
    for (const HourlySlot& slot : places) {
        const std::optional<qint64> gained = slot.gain ? gains[*slot.gain].gained : std::nullopt;
        // A missing hour and an update with nothing to compare stay empty places.
        bars->append(gained ? qreal(*gained) : 0.0);
        // The 0.0 of an empty place does not widen the range; with no known gain, both ends fall
        // back to 0 below.
        if (gained)
            range.add(*gained);
    }
    auto* series = new QBarSeries;
    series->append(bars);
    chart->addSeries(series);
    // Six labels at most under the bars, on the updates' own places, the others unlabelled:
    // 48 labels side by side would be cut.
    auto* times = new QCategoryAxis;
    times->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    times->setLabelsFont(small);
    times->setTruncateLabels(false);
    times->setGridLineVisible(false);
    const QStringList labels = hourlyLabels(gains, places);
    // The step rounds up: 48 labels give 53 / 6 = 8, so places 0, 8 and on to 40 are labelled. No
    // labels still give a step of 1.
    const qsizetype every = std::max<qsizetype>(1, (labels.size() + kMostLabels - 1) / kMostLabels);
    for (qsizetype i = 0; i < labels.size(); i += every)
        times->append(labels[i], qreal(i));
    // Bars are centred on whole numbers: half a place more keeps the outer ones whole.
    times->setRange(-0.5, qreal(labels.size()) - 0.5);
    chart->addAxis(times, Qt::AlignBottom);
    series->attachAxis(times);
    QCategoryAxis* values =
        frenchValueAxis(range.empty() ? 0 : range.low, range.empty() ? 0 : range.high, small);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    return chart;
}

} // namespace vemo
