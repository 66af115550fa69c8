#include "widgets/french_value_axis.h"

#include "common/french_digits.h"

#include <QCategoryAxis>
#include <algorithm>
#include <limits>

namespace vemo {

namespace {
// Below this the labels would be too close to tell apart.
constexpr qint64 kSmallestSpan = 4;
constexpr qint64 kParts = 3;
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

__int128 floorToStep(__int128 value, __int128 step) {
    __int128 down = value / step * step;
    if (down > value)
        down -= step;
    return down;
}
} // namespace

qint64 frenchAxisStep(qint64 span) {
    const qint64 rough = std::max<qint64>(1, span / kParts);
    qint64 power = 1;
    while (power <= rough / 10)
        power *= 10;
    for (const qint64 factor : {1, 2, 5})
        if (factor * power >= rough)
            return factor * power;
    return 10 * power;
}

QCategoryAxis* frenchValueAxis(qint64 low, qint64 high, const QFont& font, AxisStart start) {
    if (high < low)
        std::swap(low, high);
    if (start == AxisStart::Zero) {
        low = std::min<qint64>(low, 0);
        high = std::max<qint64>(high, 0);
    }
    // 128 bits: a range of two hostile 64-bit figures does not overflow on the way.
    const __int128 span = std::max<__int128>(__int128(high) - low, kSmallestSpan);
    const qint64 step = frenchAxisStep(qint64(std::min<__int128>(span, kMax)));
    __int128 first = floorToStep(low, step);
    if (first < kMin)
        first += step;

    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setLabelsFont(font);
    axis->setTruncateLabels(false);
    __int128 last = first;
    axis->append(frenchDigits(qint64(last)), double(last));
    while ((last < high || last - first < kSmallestSpan) && last + step <= kMax) {
        last += step;
        axis->append(frenchDigits(qint64(last)), double(last));
    }
    axis->setRange(double(first), double(last));
    return axis;
}

} // namespace vemo
