#include "common/points_per_day.h"

namespace vemo {

std::optional<qint64> pointsPerDay(const std::optional<qint64>& gain, qint64 days) {
    if (!gain || days <= 0)
        return std::nullopt;
    // floor((2 × gain + days) / (2 × days)) in 128 bits: exact for every 64-bit gain.
    const __int128 twice = __int128(*gain) * 2 + days;
    const __int128 divisor = __int128(days) * 2;
    __int128 quotient = twice / divisor;
    if (twice % divisor != 0 && twice < 0)
        --quotient;
    return qint64(quotient);
}

} // namespace vemo
