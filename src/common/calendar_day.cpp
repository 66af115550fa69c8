#include "common/calendar_day.h"

#include "common/whole_number.h"

namespace vemo {

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The number written by the count digits at from, or -1 when one of them is not a digit.
int digitsAt(QStringView text, qsizetype from, int count) {
    const std::optional<quint64> value = parseCount(text.mid(from, count), 9999);
    return value ? int(*value) : -1;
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

std::optional<QDateTime> listingInstantOf(QStringView dateText) {
    const std::optional<QDate> day = calendarDayOf(dateText);
    if (!day)
        return std::nullopt;
    QStringView rest = dateText.trimmed().mid(10);
    while (!rest.isEmpty() && rest.front().isSpace())
        rest = rest.mid(1);
    // H:mm or HH:mm, then :ss maybe; anything else after the day counts as no time.
    QTime time(0, 0);
    const qsizetype colon = rest.indexOf(u':');
    if (colon == 1 || colon == 2) {
        const int hour = digitsAt(rest, 0, int(colon));
        const int minute = rest.size() >= colon + 3 ? digitsAt(rest, colon + 1, 2) : -1;
        int second = 0;
        const qsizetype after = colon + 3;
        if (rest.size() >= after + 3 && rest.at(after) == u':')
            second = digitsAt(rest, after + 1, 2);
        const QTime read(hour, minute, second);
        if (hour >= 0 && minute >= 0 && second >= 0 && read.isValid())
            time = read;
    }
    return QDateTime(*day, time);
}

} // namespace vemo
