#pragma once

#include "store/database.h"

#include <QDate>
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
};

// Called as the run goes, with the part done from 0 to 1.
using HistoryImportProgress = std::function<void(double done)>;

// Imports every daily file of dir (Vemo lists and official summaries of team, plain or bzip2,
// whatever their names) in the order of their listings' dates, each as one day of the history
// and each in a transaction of its own: a file refused, however late, leaves the days before
// it as they are. The latest two days end as today's and the previous day's rankings. Files
// whose date has no calendar day cannot be placed and are refused; of two listings of one
// calendar day, the later one is imported.
HistoryImport importHistoryDirectory(Database& db, const QString& dir, std::optional<quint32> team,
                                     const HistoryImportProgress& progress = {});

} // namespace vemo
