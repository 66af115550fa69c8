#include "history/overtake_radar.h"

#include "history/member_table.h"

#include <algorithm>

namespace vemo {

namespace {
constexpr int kRadarSize = 5;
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
