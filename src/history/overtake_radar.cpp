#include "history/overtake_radar.h"

#include "history/member_table.h"

#include <algorithm>
#include <limits>

namespace vemo {

namespace {
constexpr int kRadarSize = 5;
}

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

std::vector<RadarEntry> overtakeRadar(const MemberTable& table, int row) {
    std::vector<RadarEntry> radar;
    const auto at = std::find(table.byPosition.begin(), table.byPosition.end(), row);
    if (at == table.byPosition.end())
        return radar;
    const MemberRow& chaser = table.rows[size_t(row)];
    for (auto above = at; above != table.byPosition.begin() && int(radar.size()) < kRadarSize;) {
        --above;
        const MemberRow& ahead = table.rows[size_t(*above)];
        RadarEntry entry;
        entry.row = *above;
        qint64 gap = 0;
        if (ahead.points && chaser.points &&
            !__builtin_sub_overflow(*ahead.points, *chaser.points, &gap)) {
            entry.gap = gap;
            if (chaser.gain7 && ahead.gain7)
                entry.close = daysToClose(gap, *chaser.gain7, *ahead.gain7, table.span7());
        }
        radar.push_back(entry);
    }
    return radar;
}

} // namespace vemo
