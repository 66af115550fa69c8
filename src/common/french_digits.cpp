#include "common/french_digits.h"

#include "common/grouped_number.h"

namespace vemo {

QString frenchDigits(qint64 value) {
    QString digits = QString::number(value);
    const qsizetype firstDigit = value < 0 ? 1 : 0;
    for (qsizetype at = digits.size() - 3; at > firstDigit; at -= 3)
        digits.insert(at, QChar(kFrenchGroupSeparator));
    return digits;
}

QString frenchDigits(QStringView stored) {
    const std::optional<qint64> value = readGroupedNumber(stored);
    return value ? frenchDigits(*value) : stored.toString();
}

QString frenchPlural(qint64 count, QStringView singular, QStringView plural) {
    return (count > -2 && count < 2 ? singular : plural).toString();
}

QString frenchCount(qint64 count, QStringView singular, QStringView plural) {
    return frenchDigits(count) + QLatin1Char(' ') + frenchPlural(count, singular, plural);
}

} // namespace vemo
