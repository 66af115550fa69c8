#include "store/stored_days.h"

namespace vemo {

QString storedDayText(const QDate& day) {
    return day.toString(Qt::ISODate);
}

QDate storedDay(const QString& text) {
    return QDate::fromString(text, Qt::ISODate);
}

std::optional<QDate> latestStoredDay(Database& db, const QString& table) {
    Statement select = db.prepare(QStringLiteral("SELECT max(jour) FROM %1").arg(table));
    if (!select.step() || select.isNull(0))
        return std::nullopt;
    const QDate day = storedDay(select.text(0));
    if (!day.isValid())
        return std::nullopt;
    return day;
}

std::optional<QDate> firstDayKept(Database& db, const QString& table, int daysKept) {
    if (daysKept <= 0)
        return std::nullopt;
    const std::optional<QDate> latest = latestStoredDay(db, table);
    if (!latest)
        return std::nullopt;
    return latest->addDays(-qint64(daysKept));
}

} // namespace vemo
