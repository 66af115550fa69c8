#include "import/update_recorder.h"

#include "common/calendar_day.h"
#include "common/grouped_number.h"
#include "store/settings_store.h"

#include <QDir>

namespace vemo {

void UpdateRecorder::add(const DayRow& row) {
    m_members.push_back(
        UpdateMember{row.plieur, readGroupedNumber(row.points), readGroupedNumber(row.wu)});
}

int UpdateRecorder::finish(Database& db, const QDateTime& instant, const QString& dateText) {
    const std::optional<QDate> day = calendarDayOf(dateText);
    if (!instant.isValid() || !day)
        return 0;
    UpdateHead head;
    head.instant = updateInstantOf(instant);
    head.day = *day;
    head.dateText = dateText;
    writeUpdate(db, head, m_members);
    m_members.clear();
    const int updatesKept = readUpdatesKept(db);
    const int daysKept = readDaysKept(db);
    pruneTeamUpdates(db, updatesKept, daysKept);
    return pruneUpdates(db, updatesKept, daysKept);
}

qint64 updateInstantOf(const QDateTime& instant) {
    return instant.toSecsSinceEpoch();
}

QString earlierUpdateText(const QString& file, const QString& listingDate,
                          const QString& todayDate) {
    return QStringLiteral("Le fichier « %1 », du %2, est un relevé plus ancien que le "
                          "classement du jour (%3) : il est ajouté aux relevés de "
                          "l'historique à sa place, les classements ne changent pas.")
        .arg(QDir::toNativeSeparators(file), listingDate, todayDate);
}

} // namespace vemo
