#pragma once

#include <QString>
#include <QtGlobal>

namespace vemo {

// How long one who chases takes to catch up with one ahead, both going on at their average
// daily gain over the same span (the member radar and the team radar alike).
struct CloseTime {
    enum class Kind { Unknown, Days, Never };
    Kind kind = Kind::Unknown; // Unknown: no figure over the span for one of them, or no span
    qint64 days = 0;
};

// gap: the points the one ahead has more; the gains over the same spanDays calendar days.
// A gap of 0 or less is closed already (0 days); one the chaser does not gain on is never.
// Otherwise ⌈gap × spanDays ÷ (chaserGain − aheadGain)⌉ days.
CloseTime daysToClose(qint64 gap, qint64 chaserGain, qint64 aheadGain, qint64 spanDays);
// "12", "jamais", or empty when unknown.
QString closeTimeText(const CloseTime& time);

} // namespace vemo
