#include "support/day_reading.h"

namespace vemo::test {

ReadDay readDay(VemoListSource& source) {
    ReadDay day;
    DayRow row;
    while (source.next(row))
        day.rows.push_back(row);
    day.refused = source.refused();
    if (day.refused)
        day.refusal = source.refusal();
    else
        day.date = source.date();
    return day;
}

ReadDay readDayBytes(const QByteArray& bytes, const QString& name) {
    VemoListSource source(bytes, name);
    return readDay(source);
}

ReadDay readDayFile(const QString& path) {
    VemoListSource source(path);
    return readDay(source);
}

} // namespace vemo::test
