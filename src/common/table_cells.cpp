#include "common/table_cells.h"

#include "common/french_digits.h"

#include <algorithm>

namespace vemo {

QString formatWholeNumber(qint64 value, NumberStyle style) {
    return style == NumberStyle::Plain ? QString::number(value) : frenchDigits(value);
}

void sortByNumberKeys(std::vector<int>& indexes, const std::vector<std::optional<qint64>>& keys,
                      bool descending) {
    std::sort(indexes.begin(), indexes.end(), [&](int a, int b) {
        const std::optional<qint64>& ka = keys[size_t(a)];
        const std::optional<qint64>& kb = keys[size_t(b)];
        if (ka.has_value() != kb.has_value())
            return ka.has_value();
        if (ka && *ka != *kb)
            return descending ? *ka > *kb : *ka < *kb;
        return a < b;
    });
}

std::optional<qint64> numberKeyOf(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace vemo
