#include "widgets/chart_setup.h"

#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QLegend>
#include <QToolTip>
#include <QXYSeries>
#include <cmath>
#include <limits>

namespace vemo {

namespace {

constexpr int kChartFontSize = 7;

// Always rich text, the words escaped: a name is never read as markup.
void showTip(const QString& text) {
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    QToolTip::showText(QCursor::pos(),
                       QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(escaped));
}

} // namespace

QChart* newDayChart(QFont& small) {
    auto* chart = new QChart;
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    small = chart->font();
    small.setPointSize(kChartFontSize);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(small);
    return chart;
}

QString nearestPointText(const QXYSeries& series, double pointerX, const PointText& text) {
    const QList<QPointF> points = series.points();
    const QPointF* nearest = nullptr;
    double distance = std::numeric_limits<double>::infinity();
    for (const QPointF& point : points) {
        const double d = std::abs(point.x() - pointerX);
        if (d < distance) {
            distance = d;
            nearest = &point;
        }
    }
    if (!nearest)
        return QString();
    // The legend's name is HTML (a member's name escaped in it): the tooltip shows it as text.
    QString name = series.name();
    name.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return name + QLatin1Char('\n') + text(nearest->x(), nearest->y());
}

void showPointsUnderPointer(QXYSeries* series, PointText text) {
    QObject::connect(series, &QXYSeries::hovered, series,
                     [series, text = std::move(text)](const QPointF& point, bool state) {
                         showTip(state ? nearestPointText(*series, point.x(), text) : QString());
                     });
}

void showBarsUnderPointer(QBarSet* set, std::function<QString(int index)> text) {
    QObject::connect(set, &QBarSet::hovered, set, [text = std::move(text)](bool state, int index) {
        showTip(state ? text(index) : QString());
    });
}

} // namespace vemo
