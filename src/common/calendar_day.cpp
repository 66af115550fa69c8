#include "common/calendar_day.h"

namespace vemo {

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The number written by the count digits at from, or -1 when one of them is not a digit.
int digitsAt(QStringView text, qsizetype from, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(from + i);
        if (!isDigit(c))
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<QDate> calendarDayOf(QStringView dateText) {
    qsizetype at = 0;
    while (at < dateText.size() && dateText.at(at).isSpace())
        ++at;
    const QStringView text = dateText.mid(at);
    // dd/MM/yyyy, and no fifth digit of the year after it.
    if (text.size() < 10 || text.at(2) != u'/' || text.at(5) != u'/')
        return std::nullopt;
    if (text.size() > 10 && isDigit(text.at(10)))
        return std::nullopt;
    const int day = digitsAt(text, 0, 2);
    const int month = digitsAt(text, 3, 2);
    const int year = digitsAt(text, 6, 4);
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace vemo
