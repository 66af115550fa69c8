#include "common/catch_up.h"

#include <limits>

namespace vemo {

CloseTime daysToClose(qint64 gap, qint64 chaserGain, qint64 aheadGain, qint64 spanDays) {
    CloseTime time;
    if (spanDays <= 0)
        return time;
    if (gap <= 0)
        return CloseTime{CloseTime::Kind::Days, 0};
    // gap / ((chaser - ahead) / span) days, rounded up to a whole day; 128 bits, so that no
    // product of 64-bit figures overflows on the way.
    const __int128 closing = __int128(chaserGain) - __int128(aheadGain);
    if (closing <= 0)
        return CloseTime{CloseTime::Kind::Never, 0};
    const __int128 days = (__int128(gap) * spanDays + closing - 1) / closing;
    if (days > std::numeric_limits<qint64>::max())
        return CloseTime{CloseTime::Kind::Never, 0};
    return CloseTime{CloseTime::Kind::Days, qint64(days)};
}

QString closeTimeText(const CloseTime& time) {
    switch (time.kind) {
    case CloseTime::Kind::Days:
        return QString::number(time.days);
    case CloseTime::Kind::Never:
        return QStringLiteral("jamais");
    case CloseTime::Kind::Unknown:
        break;
    }
    return QString();
}

} // namespace vemo
