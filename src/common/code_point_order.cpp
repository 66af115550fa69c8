#include "common/code_point_order.h"

#include <algorithm>

namespace vemo {

namespace {

// A unit's place when code points are compared: the two-unit characters above all others.
unsigned rankOfUnit(char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return unsigned(unit) + 0x10000;
    return unit;
}

} // namespace

bool codePointLess(QStringView a, QStringView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return rankOfUnit(x) < rankOfUnit(y);
    }
    return a.size() < b.size();
}

} // namespace vemo
