#include "history/hourly_gains.h"

#include "history/update_lines.h"
#include "store/history_store.h"
#include "store/update_store.h"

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

std::vector<HourlyGain> teamHourlyGains(Database& db, std::optional<quint32> team, int hours) {
    std::vector<HourlyGain> gains;
    for (const UpdateLine& line : readUpdateLines(db, team, hours))
        gains.push_back(HourlyGain{line.instant, line.gain});
    return gains;
}

std::vector<HourlyGain> memberHourlyGains(Database& db, const QString& plieur, int hours) {
    std::vector<HourlyGain> gains;
    const std::vector<UpdateHead> heads = readUpdates(db);
    const std::optional<quint32> name = historyNameNumber(db, plieur);
    if (heads.empty() || !name)
        return gains;
    const qint64 from = heads.back().instant - qint64(hours) * kHour;
    std::optional<qint64> before;
    walkUpdates(db, [&](const UpdateHead& head, const UpdateState& state,
                        const std::vector<quint32>&) {
        const auto now = state.find(*name);
        const std::optional<qint64> points = now != state.end() ? now->second.points : std::nullopt;
        if (head.instant > from) {
            HourlyGain gain{head.instant, std::nullopt};
            if (points && before && !gains.empty()) {
                qint64 gained = 0;
                if (!__builtin_sub_overflow(*points, *before, &gained))
                    gain.gained = gained;
            }
            gains.push_back(gain);
        }
        before = points;
        return true;
    });
    return gains;
}

std::vector<HourlySlot> hourlySlots(const std::vector<HourlyGain>& gains) {
    std::vector<HourlySlot> places;
    for (size_t i = 0; i < gains.size(); ++i) {
        if (i > 0) {
            const qint64 gap = gains[i].instant - gains[i - 1].instant;
            // The hours missing between the two: none up to an hour and a half apart.
            for (qint64 missing = (gap + kHour / 2 - 1) / kHour - 1; missing > 0; --missing)
                places.push_back(HourlySlot{std::nullopt});
        }
        places.push_back(HourlySlot{i});
    }
    return places;
}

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

} // namespace vemo
