#pragma once

#include "store/database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vemo {

// A daily file of the directory that became a day of the history.
struct DayFileImported {
    QString file; // the file's name in the directory
    QDate day;
    QString dateText; // as today's date row holds it
    qint64 lines = 0;
    qint64 namesNotFound = 0;
    bool replaced = false; // that calendar day was already in the history
};

// A file left out, with the French reason (naming the file).
struct DayFileLeftOut {
    QString file;
    QString reason;
};

// A team summary of the directory that became a day of the team history.
struct TeamFileImported {
    QString file;
    QDate day;
    qint64 rank = 0;
    qint64 rowsKept = 0;
    bool replaced = false;
};

struct HistoryImport {
    QString problem; // the directory itself could not be read: nothing was done
    std::vector<DayFileImported> imported;  // oldest day first, as they were imported
    std::vector<DayFileLeftOut> refused;    // by file name
    std::vector<TeamFileImported> teamDays; // the team summaries, oldest first
    // Files whose calendar day a later listing of the same day gives: that one was imported.
    std::vector<DayFileLeftOut> superseded;
    // An engine error stopped the run (the days imported before it stay): its message, and
    // the files it left aside.
    QString failure;
    QStringList notReached;
    // The base already held a day more recent than every file: the files went to the history
    // alone, today's ranking is as it was.
    bool historyOnly = false;
    // Then, the history day the previous day's ranking was made from (the most recent before
    // today's, when the previous day's ranking was older or empty); none: it is as it was.
    std::optional<QDate> yesterdayFromHistory;
};

// Called as the run goes, with the part done from 0 to 1.
using HistoryImportProgress = std::function<void(double done)>;

// Imports every daily file of dir (Vemo lists and official summaries of team, plain or bzip2,
// whatever their names, valid UTF-8 or not) in the order of their listings' dates and times,
// each as one day of the history and each in a transaction of its own: a file refused,
// however late, leaves the days before it as they are. The latest two days end as today's and
// the previous day's rankings, unless the base already holds a day more recent than every
// file: then the files fill the history, today's ranking stays and the previous day's becomes
// the most recent history day before today's if that day is more recent (backfillYesterday). Files
// whose date has no calendar day cannot be placed, and files dated more than a day after now (the
// machine's clock when empty), are refused; of two listings of one calendar day, the later one is
// imported, or the earlier when the later is refused.
HistoryImport importHistoryDirectory(Database& db, const QString& dir, std::optional<quint32> team,
                                     const HistoryImportProgress& progress = {},
                                     const std::function<QDateTime()>& now = {});

} // namespace vemo
