#include "history/gui/hourly_chart.h"

#include "widgets/chart_parts.h"
#include "widgets/french_value_axis.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QSet>

namespace vemo {

namespace {

constexpr qint64 kHour = 3600;

QString labelAt(qint64 instant) {
    return QDateTime::fromSecsSinceEpoch(instant, Qt::UTC)
        .toLocalTime()
        .toString(QStringLiteral("dd/MM HH:mm"));
}

} // namespace

QStringList hourlyLabels(const std::vector<HourlyGain>& gains,
                         const std::vector<HourlySlot>& places) {
    QStringList labels;
    QSet<QString> seen;
    qint64 last = 0;
    for (const HourlySlot& slot : places) {
        last = slot.gain ? gains[*slot.gain].instant : last + kHour;
        QString label = labelAt(last);
        while (seen.contains(label))
            label += QChar(0x2032); // ′: the same hour again, the clocks gone back
        seen.insert(label);
        labels << label;
    }
    return labels;
}

bool hourlyChartHasBars(const std::vector<HourlyGain>& gains) {
    for (const HourlyGain& gain : gains) {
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
        if (gained)
            range.add(*gained);
    }
    auto* series = new QBarSeries;
    series->append(bars);
    chart->addSeries(series);
    auto* times = new QBarCategoryAxis;
    times->append(hourlyLabels(gains, places));
    times->setLabelsFont(small);
    times->setLabelsAngle(-90);
    times->setGridLineVisible(false);
    chart->addAxis(times, Qt::AlignBottom);
    series->attachAxis(times);
    QCategoryAxis* values =
        frenchValueAxis(range.empty() ? 0 : range.low, range.empty() ? 0 : range.high, small);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    return chart;
}

} // namespace vemo
