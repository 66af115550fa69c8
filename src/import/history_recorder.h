#pragma once

#include "formats/day_source.h"
#include "store/history_store.h"

#include <QString>

namespace vemo {

class Database;

struct HistoryRecorded {
    bool written = false;  // false: the date text gave no calendar day, see problem
    bool replaced = false; // an earlier import of the same calendar day gave way
    qint64 rows = 0;
    int daysRemoved = 0; // older days the setting "Jours gardés" no longer keeps
    QString problem;     // in French, when nothing was written
};

// Adds the day an import reads to the history as the rows stream by, inside the import's
// transaction: points and work units as whole numbers, whatever digit grouping the listing
// used (a text that is not a number is kept as no value).
class HistoryRecorder {
public:
    explicit HistoryRecorder(Database& db);
    void add(const DayRow& row);
    // Writes the day under the calendar day of the listing's date text, then removes the days
    // older than "Jours gardés" keeps (team days too). A date text with no calendar day writes
    // nothing.
    // ranksAllDonors: the rows' folding is the rank among all donors (an official summary).
    HistoryRecorded finish(const QString& dateText, bool ranksAllDonors = false);

private:
    Database& m_db;
    HistoryDayWriter m_writer;
};

// Why a day stays out of the history when its date text has no calendar day.
QString undatedHistoryDayMessage(const QString& dateText);

} // namespace vemo
