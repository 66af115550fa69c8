#pragma once

#include "store/store_error.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

namespace vemo {

class Database;
class TeamSummaryFile;
struct HistoryImport;

struct TeamImportResult {
    // The file was refused (refusal says why, naming the file): nothing was stored.
    bool refused = false;
    QString refusal;
    quint32 team = 0;
    QDate day;
    QString dateText;
    qint64 teamsRanked = 0; // teams of the file with a rank (team 0 aside)
    qint64 rowsKept = 0;
    qint64 rank = 0; // the team's own rank that day
    bool replaced = false;
    // Older than the team day held for its calendar day: kept as an update alone.
    bool earlierUpdate = false;
    int daysRemoved = 0;
    qint64 skipped = 0;
    qint64 firstSkippedLine = 0;
    QTime started;
    QTime finished;
};

using TeamImportProgress = std::function<void(qint64 bytesRead, qint64 totalBytes)>;

// Imports an official team summary into the team history, in one transaction of its own: the
// team's row, the teams just before and after it and the followed teams, each with its rank
// among all teams of the file, under the calendar day of the file's local date (replacing an
// earlier import of that day), then the days older than "Jours gardés" removed. The member
// rankings and their history are not touched. team: the team followed (else the settings').
// A file refused leaves the database as it was; an engine error throws ImportFailure.
TeamImportResult runTeamImport(Database& db, const QString& path, std::optional<quint32> team,
                               const TeamImportProgress& progress = {});
// The same on a file already opened (tests read from a device); team must be known.
TeamImportResult runTeamImport(Database& db, TeamSummaryFile& file, quint32 team,
                               const TeamImportProgress& progress = {});

// A team summary of a directory, with the instant its head gave (invalid when none).
struct TeamFileListed {
    QString path; // what opens it
    QString name; // what the report calls it
    QDateTime instant;
};

// The team summaries of a directory import, in the order of their dates, each in a
// transaction of its own: what each gave is added to result (its days, refusals, the engine
// failure that stopped the run).
void importTeamFiles(Database& db, std::vector<TeamFileListed> files, std::optional<quint32> team,
                     HistoryImport& result);

// What an import of the team file says when it is over, one line each (French).
QStringList teamImportSummaryLines(const TeamImportResult& result);

} // namespace vemo
