/*
 * Draws the report's chart and banner with QPainter on a QImage, and encodes them as PNG.
 * drawChart() first fixes the value range, then the plot area, then the pixel position of a value,
 * and the axis and bars rely on that order. drawBanner() measures the rank first, because its
 * width decides what is left for the name. chartPng() and bannerPng() hand the finished drawing to
 * pngOf().
 */
#include "report/painting/picture_render.h"

#include "report/report_document.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save() needs the buffer open for writing. A null image, which QImage gives for an
    // unusable size, ends here as empty bytes too.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// A round step for the value axis: 1, 2 or 5 × 10^n, about five steps over the span.
qint64 niceStep(qint64 span) {
    if (span <= 0)
        return 1;
    // A span of 1200 gives raw 240 and power 100: 100 and 200 are too small, so the step is 500.
    // For very small spans the product can fall below 1; the maximum then keeps the step at 1, as
    // the axis loops would never end with a step of 0.
    const double raw = double(span) / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double step : {1.0, 2.0, 5.0, 10.0}) {
        if (step * power >= raw)
            return std::max<qint64>(1, qint64(step * power));
    }
    return std::max<qint64>(1, qint64(10 * power));
}

QColor rgb(quint32 value) {
    return QColor(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

} // namespace

QImage drawChart(const ChartPicture& chart) {
    QImage image(chart.width, chart.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    const QFontMetrics metrics(font);

    QFont titleFont = font;
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    painter.drawText(QRect(0, 10, chart.width, 30), Qt::AlignCenter, chart.title);
    painter.setFont(font);

    // Both start at 0 so that the axis holds the line the bars stand on, even when all gains have
    // the same sign. Every day in chart.days must have its gain set.
    qint64 low = 0;
    qint64 high = 0;
    for (const TeamDay& day : chart.days) {
        low = std::min(low, *day.gained);
        high = std::max(high, *day.gained);
    }
    // With no days, or gains that are all zero, yOf() would otherwise divide by zero.
    if (high == low)
        high = low + 1;
    const qint64 step = niceStep(high - low);
    // Widened to multiples of the step, so 0 is a tick too: gains from -300 to 900 give a step of
    // 500 and an axis from -500 to 1000.
    low = qint64(std::floor(double(low) / double(step))) * step;
    high = qint64(std::ceil(double(high) / double(step))) * step;

    // Measured before the plot is placed, as the widest label sets the left margin: labels 50
    // pixels wide put the plot's left edge at 80, with 30 pixels free on the right.
    int labelWidth = 0;
    for (qint64 v = low; v <= high; v += step)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(frenchNumber(v)));
    const QRect plot(labelWidth + 30, 60, chart.width - labelWidth - 60, chart.height - 140);
    const auto yOf = [&](qint64 v) {
        return plot.bottom() - int(double(v - low) / double(high - low) * plot.height());
    };

    // The value axis: French threes, a light line at every step.
    for (qint64 v = low; v <= high; v += step) {
        const int y = yOf(v);
        painter.setPen(QColor(0xe0, 0xe0, 0xe0));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(QColor(0x44, 0x44, 0x44));
        painter.drawText(QRect(0, y - 10, plot.left() - 8, 20), Qt::AlignRight | Qt::AlignVCenter,
                         frenchNumber(v));
    }
    painter.setPen(QColor(0x44, 0x44, 0x44));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.topLeft(), plot.bottomLeft());

    // One slot a calendar day, a bar where the history has the day.
    const qint64 slotCount = std::max<qint64>(1, chart.first.daysTo(chart.last) + 1);
    // From the 1st to the 10th of a month there are 10 slots; a day the history lacks leaves its
    // slot empty.
    const double slot = double(plot.width()) / double(slotCount);
    const int zero = yOf(0);
    for (const TeamDay& day : chart.days) {
        const double x = plot.left() + slot * double(chart.first.daysTo(day.day));
        // A loss hangs below the zero line: its y is larger than zero's, so the smaller of the two
        // is the bar's top.
        const int y = yOf(*day.gained);
        // Whole pixels, one at least: over years of days a bar would fade to nothing.
        const QRectF bar(std::floor(x + slot * 0.15), std::min(y, zero),
                         std::max(1.0, std::round(slot * 0.7)), std::abs(zero - y));
        painter.fillRect(bar,
                         *day.gained >= 0 ? QColor(0x2e, 0x7d, 0x32) : QColor(0xc6, 0x28, 0x28));
    }
    // Dates under the axis, as many as fit.
    const QString dateFormat = chartDateFormat(chart);
    const int dateWidth = metrics.horizontalAdvance(QDate(2000, 12, 28).toString(dateFormat)) + 12;
    // Dates 60 pixels wide over slots of 20 give a date every third day; slots wider than a date
    // give one for each day.
    const qint64 every = std::max<qint64>(1, qint64(std::ceil(dateWidth / slot)));
    for (qint64 d = 0; d < slotCount; d += every) {
        const double x = plot.left() + slot * (double(d) + 0.5);
        painter.drawText(QRectF(x - dateWidth / 2.0, plot.bottom() + 6, dateWidth, 20),
                         Qt::AlignCenter, chart.first.addDays(d).toString(dateFormat));
    }
    painter.drawText(
        QRect(0, chart.height - 50, chart.width, 20), Qt::AlignCenter,
        QStringLiteral("Jour (du %1 au %2)").arg(reportDate(chart.first), reportDate(chart.last)));
    painter.save();
    // The rotation turns about the origin, so the origin is first moved to where the text is to be
    // centred.
    painter.translate(14, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-150, -10, 300, 20), Qt::AlignCenter, QStringLiteral("Points gagnés"));
    painter.restore();
    return image;
}

QImage drawBanner(const BannerPicture& banner) {
    QImage image(BannerPicture::kWidth, BannerPicture::kHeight, QImage::Format_RGB32);
    image.fill(rgb(banner.colours.background));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, 6, BannerPicture::kHeight), rgb(banner.colours.accent));

    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    const QString rank = banner.rankText();
    // The 12 pixels are the gap between name and rank. A rank text 40 wide takes 52, and the name
    // box ends where the rank box starts.
    const int rankWidth = rank.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(rank) + 12;
    painter.setPen(rgb(banner.colours.text));
    const QRect nameBox(16, 6, BannerPicture::kWidth - 28 - rankWidth, 24);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(banner.name, Qt::ElideRight, nameBox.width()));
    if (!rank.isEmpty()) {
        painter.setPen(rgb(banner.colours.accent));
        painter.drawText(QRect(BannerPicture::kWidth - 12 - rankWidth, 6, rankWidth, 24),
                         Qt::AlignRight | Qt::AlignVCenter, rank);
    }
    // The figures whole: a large team's, said to be its members' total, take a smaller font
    // rather than lose their last one.
    const QRect figures(16, 32, BannerPicture::kWidth - 28, 22);
    font.setBold(false);
    // Stops at the first size that fits. When even 9 is too wide the loop ends with 9 set, and
    // elidedText() below shortens the text.
    for (int size = 13; size >= 9; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(banner.figuresText()) <= figures.width())
            break;
    }
    painter.setFont(font);
    painter.setPen(rgb(banner.colours.text));
    painter.drawText(
        figures, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(banner.figuresText(), Qt::ElideRight, figures.width()));
    return image;
}

QByteArray chartPng(const ChartPicture& chart) {
    return pngOf(drawChart(chart));
}

QByteArray bannerPng(const BannerPicture& banner) {
    return pngOf(drawBanner(banner));
}

} // namespace vemo
