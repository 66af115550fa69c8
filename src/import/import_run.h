#pragma once

#include "formats/day_source.h"
#include "import/history_recorder.h"
#include "store/rankings_store.h"
#include "store/store_error.h"

#include <QString>
#include <QTime>
#include <functional>

namespace vemo {

class Database;

// The two phases a wait window counts: the previous day's rows copied, then the day's lines.
enum class ImportStage { Copy, Load };
using ImportProgress = std::function<void(ImportStage stage, qint64 done)>;

struct ImportResult {
    // The file was refused (the source says why and where): nothing was stored.
    bool refused = false;
    qint64 rowsCopied = 0;
    qint64 linesLoaded = 0;
    qint64 namesNotFound = 0;
    // The day as the history took it (or why it did not).
    HistoryRecorded history;
    QTime started;
    QTime finished;
};

// An engine error during the run. line is the line of the file whose entry was being stored,
// or 0 when the error came outside the list (the clean-up, the roll-over, the date, the commit).
class ImportFailure : public StoreError {
public:
    ImportFailure(const StoreError& error, qint64 line) : StoreError(error), m_line(line) {}
    qint64 line() const { return m_line; }

private:
    qint64 m_line;
};

// The French text for a failed run: the file, the line, the engine's number and text.
QString importFailureMessage(const QString& file, const ImportFailure& failure);

// The import of a daily file, all in one transaction: the missing names cleaned out, today's
// ranking and date rolled over to the previous day (in rollOverOrder), today's ranking rebuilt
// from the rows pulled one by one from the source, each name looked up in the register by its
// key, the names the register lacks recorded, the day's date stored, the same rows written as
// that calendar day of the history (replacing an earlier import of it, then the days older
// than "Jours gardés" removed). Either all of it is committed or nothing at all: on a refusal
// of the file, however late (then the result says refused), or on an engine error (thrown as
// ImportFailure). A file refused before its first row does not even start the transaction.
ImportResult runImport(Database& db, DaySource& source, RankingOrder rollOverOrder,
                       const ImportProgress& progress = {});

// The time of day as the end message shows it: 13:58:50.
QString timeOfDayText(const QTime& time);
// "Mise à jour terminée. 13:58:50 - 13:59:12"
QString importEndMessage(const QString& start, const QString& end);
// The rows of an official summary stepped over: "Lignes illisibles ignorées : 6 (la première
// à la ligne 9)".
QString skippedRowsText(qint64 count, qint64 firstLine);

} // namespace vemo
