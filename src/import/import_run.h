#pragma once

#include "formats/day_source.h"
#include "import/history_recorder.h"
#include "store/rankings_store.h"
#include "store/store_error.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

namespace vemo {

class Database;

// The two phases a wait window counts: the previous day's rows copied, then the day's lines.
enum class ImportStage { Copy, Load };
using ImportProgress = std::function<void(ImportStage stage, qint64 done)>;

// Why a listing was kept out for its date alone (nothing was stored then).
enum class DateRefusal {
    None,
    NothingNew, // the date of today's listing: already there
    Older,      // older than today's listing, and not accepted
    Future,     // more than a day after the machine's clock
};

// How a listing's date is checked before anything of it is kept. Dates are compared as
// instants (the day and the time at the start of the date text); a text that does not start
// with a day, on either side, is not compared.
struct ImportDateRules {
    // The machine's clock: a listing dated more than a day after it is refused. Empty: not
    // checked.
    std::function<QDateTime()> now;
    // Against today's listing: the same date is nothing new; an older one rolls over only when
    // acceptOlder says so (empty: refused).
    bool compareWithToday = false;
    std::function<bool(const QString& listingDate, const QString& todayDate)> acceptOlder;
};

// The machine's clock, as the program itself runs on it.
ImportDateRules dailyDateRules(
    std::function<bool(const QString& listingDate, const QString& todayDate)> acceptOlder);

struct ImportResult {
    // The file was refused (the source says why and where): nothing was stored.
    bool refused = false;
    qint64 rowsCopied = 0;
    qint64 linesLoaded = 0;
    qint64 namesNotFound = 0;
    // The day as the history took it (or why it did not).
    HistoryRecorded history;
    // Set when the date kept the listing out; the two dates (and the clock's, for Future) say
    // why.
    DateRefusal dateRefusal = DateRefusal::None;
    QString listingDate;
    QString todayDate; // today's listing before the run
    QDateTime clock;
    // Members new since the previous day and members who left it.
    MemberChanges members;
    // An update of today's calendar day older than today's listing: added to the history's
    // updates in its place, the rankings and the history days unchanged.
    bool earlierUpdate = false;
    // A later listing of today's calendar day: today's ranking replaced, the previous day's
    // kept (no roll-over).
    bool sameDay = false;
    int updatesRemoved = 0; // updates "Relevés gardés" and "Jours gardés" no longer keep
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
// The same without the closing sentence that the run was cancelled and the base not modified,
// for a caller that kept what came before it.
QString importFailureReason(const QString& file, const ImportFailure& failure);

// The import of a daily file, all in one transaction: the missing names cleaned out, today's
// ranking and date rolled over to the previous day (in rollOverOrder; not for a listing of
// today's calendar day, which replaces today's ranking alone: sameDay), today's ranking rebuilt
// from the rows pulled one by one from the source, each name looked up in the register by its
// key, the names the register lacks recorded, the day's date stored, the same rows written as
// that calendar day of the history (replacing an earlier import of it, then the days older
// than "Jours gardés" removed), and an official summary's members as an update of the history.
// An update held already is nothing new; one older than today's listing of the same calendar
// day is added alone, in its place, the rankings unchanged (earlierUpdate). Either all of it is
// committed or nothing at all: on a refusal of the file, however late (then the result says
// refused), or on an engine error (thrown as ImportFailure). A file refused before its first row is
// reported as refused whatever the base's state. Without progress to report, the base is made ready
// on another thread while the file is read (the source's reading must then report nothing either).
// dates decides whether the listing's date lets it in (by default, any date does).
ImportResult runImport(Database& db, DaySource& source, RankingOrder rollOverOrder,
                       const ImportProgress& progress = {}, const ImportDateRules& dates = {});

// The French text of a listing kept out for its date, naming the file and both dates.
QString dateRefusalMessage(const QString& file, const ImportResult& result);
// The window's question before an older listing rolls over.
QString olderListingQuestion(const QString& file, const QString& listingDate,
                             const QString& todayDate);
// The end message's counts: rows read, new members, members who left.
QString memberCountsText(const ImportResult& result);

// The time of day as the end message shows it: 13:58:50.
QString timeOfDayText(const QTime& time);
// "Mise à jour terminée. 13:58:50 - 13:59:12"
QString importEndMessage(const QString& start, const QString& end);
// The rows of an official summary stepped over: "Lignes illisibles ignorées : 6 (la première
// à la ligne 9)".
QString skippedRowsText(qint64 count, qint64 firstLine);

} // namespace vemo
