#include "common/grouped_number.h"

#include <limits>

namespace vemo {

namespace {

// The separators of one number must be of one family: a dot and a comma in the same value
// mean a decimal mark, not thousands.
enum class SeparatorKind { None, Blank, Dot, Comma };

SeparatorKind separatorKind(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case 0x00A0: // no-break space
    case 0x202F: // narrow no-break space (French thousands)
    case 0x2009: // thin space
        return SeparatorKind::Blank;
    case u'.':
        return SeparatorKind::Dot;
    case u',':
        return SeparatorKind::Comma;
    default:
        return SeparatorKind::None;
    }
}

} // namespace

std::optional<qint64> readGroupedNumber(QStringView text) {
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        negative = t.at(i) == u'-';
        ++i;
    }
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    int groupDigits = 0;
    int groups = 0;
    SeparatorKind kind = SeparatorKind::None;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9') {
            const int digit = c.unicode() - u'0';
            if (value > (kMax - digit) / 10)
                return std::nullopt;
            value = value * 10 + digit;
            ++groupDigits;
            continue;
        }
        const SeparatorKind k = separatorKind(c);
        if (k == SeparatorKind::None || (kind != SeparatorKind::None && k != kind))
            return std::nullopt;
        // A separator closes a group: the first holds one to three digits, the others three.
        if (groupDigits == 0 || (groups == 0 ? groupDigits > 3 : groupDigits != 3))
            return std::nullopt;
        kind = k;
        ++groups;
        groupDigits = 0;
    }
    if (groupDigits == 0 || (groups > 0 && groupDigits != 3))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace vemo
