#include "store/day_dates.h"

#include "store/database.h"

namespace vemo {

namespace {
QString dateTable(Day day) {
    return day == Day::Today ? QStringLiteral("\"date-vemo-j\"")
                             : QStringLiteral("\"date-vemo-j-1\"");
}
} // namespace

QString readDayDate(Database& db, Day day) {
    Statement select = db.prepare(
        QStringLiteral("SELECT date FROM %1 ORDER BY rowid LIMIT 1").arg(dateTable(day)));
    return select.step() ? select.text(0) : QString();
}

void writeDayDate(Database& db, Day day, const QString& date) {
    const QString table = dateTable(day);
    Statement update = db.prepare(
        QStringLiteral("UPDATE %1 SET date = ?1 WHERE rowid = (SELECT min(rowid) FROM %1)")
            .arg(table));
    update.bind(1, date).run();
    if (db.changes() == 0) {
        Statement insert =
            db.prepare(QStringLiteral("INSERT INTO %1 (date) VALUES (?1)").arg(table));
        insert.bind(1, date).run();
    }
}

} // namespace vemo
