#include "import/history_recorder.h"

#include "common/calendar_day.h"
#include "common/grouped_number.h"
#include "store/report_queries.h"
#include "store/settings_store.h"
#include "store/team_store.h"

namespace vemo {

HistoryRecorder::HistoryRecorder(Database& db) : m_db(db), m_writer(db) {}

void HistoryRecorder::add(const DayRow& row) {
    m_writer.add(row.pos, row.plieur, row.folding, readGroupedNumber(row.points),
                 readGroupedNumber(row.wu));
}

HistoryRecorded HistoryRecorder::finish(const QString& dateText, bool ranksAllDonors) {
    HistoryRecorded recorded;
    const std::optional<QDate> day = calendarDayOf(dateText);
    if (!day) {
        m_writer.discard();
        recorded.problem = undatedHistoryDayMessage(dateText);
        return recorded;
    }
    const HistoryDayWritten written = m_writer.finish(*day);
    if (ranksAllDonors)
        markHistoryDayOfficial(m_db, *day);
    recorded.written = true;
    recorded.replaced = written.replaced;
    recorded.rows = written.rows;
    const int daysKept = readDaysKept(m_db);
    recorded.daysRemoved = pruneHistory(m_db, daysKept);
    // The team days follow the same setting.
    pruneTeamDays(m_db, daysKept);
    return recorded;
}

QString undatedHistoryDayMessage(const QString& dateText) {
    return QStringLiteral("La date de la liste (« %1 ») ne commence pas par un jour au format "
                          "jj/mm/aaaa : cette journée n'est pas ajoutée à l'historique.")
        .arg(dateText);
}

} // namespace vemo
