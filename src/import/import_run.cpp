#include "import/import_run.h"
#include "import/update_recorder.h"
#include "store/row_batches.h"

#include "common/calendar_day.h"
#include "members/member_changes.h"
#include "register/name_key.h"
#include "store/bulk_load.h"
#include "store/database.h"
#include "store/day_dates.h"
#include "store/engine_advice.h"
#include "store/member_register.h"
#include "store/missing_names.h"
#include "store/update_store.h"

#include <QDir>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

namespace vemo {

namespace {
// Room for every page an import of a large list touches, so that they are written once, at the
// commit; the cache shrinks back afterwards.
constexpr int kImportCacheKiB = 16 * 1024;

// The instants of the listing and of today's listing, compared: those of line 1 when both
// are updates (two hours may read alike when the clocks go back), else their date texts.
struct ListingInstants {
    std::optional<QDateTime> listing;
    std::optional<QDateTime> today;
};

ListingInstants instantsOf(Database& db, const QDateTime& instant, const ImportResult& result) {
    ListingInstants instants{listingInstantOf(result.listingDate),
                             listingInstantOf(result.todayDate)};
    if (!instant.isValid())
        return instants;
    if (const std::optional<qint64> today = latestUpdateDated(db, result.todayDate)) {
        instants.listing = instant;
        instants.today = QDateTime::fromSecsSinceEpoch(*today, Qt::UTC);
    }
    return instants;
}

// What the listing's date says of it, today's date being the one before the run. earlier:
// an update older than today's listing of the same day, which is no refusal.
DateRefusal checkDate(const ImportDateRules& rules, const ListingInstants& instants,
                      ImportResult& result, bool earlier) {
    const std::optional<QDateTime> listing = listingInstantOf(result.listingDate);
    if (rules.now && listing) {
        result.clock = rules.now();
        if (*listing > result.clock.addDays(1))
            return DateRefusal::Future;
    }
    if (!rules.compareWithToday || earlier || !instants.listing || !instants.today)
        return DateRefusal::None;
    if (*instants.listing == *instants.today)
        return DateRefusal::NothingNew;
    if (*instants.listing < *instants.today &&
        !(rules.acceptOlder && rules.acceptOlder(result.listingDate, result.todayDate)))
        return DateRefusal::Older;
    return DateRefusal::None;
}

// What an import makes ready before the day's first row: its transaction, the previous day
// kept aside and today's rolled over, the missing names emptied, the register's keys read, and
// the indexes of the tables filled in bulk set aside. Members go in the order they are made, so
// that they are undone the other way round.
struct Prepared {
    std::optional<Transaction> transaction;
    std::optional<PageCacheScope> cache;
    QString todayDate;
    QString yesterdayDate; // before the roll-over
    qint64 rowsCopied = 0;
    std::optional<MemberKeyTable> keys;
    std::optional<IndexesSetAside> todayIndexes;
    std::optional<IndexesSetAside> missingIndexes;
};

// A row read while the base is still being made ready, with its name key.
struct RowAhead {
    DayRow row;
    QString key;
};
// Enough to cover most of the wait (a summary team rarely has more members); bounded, so that
// memory does not grow with the file (about 7 MB at most).
constexpr size_t kRowsAhead = 16384;

// The rows read while the base is made ready, then the next row of the source.
struct ReadAhead {
    std::vector<RowAhead> rows;
    DayRow row;
    bool haveRow = false;
    std::exception_ptr prepareFailure;
};

void prepare(Database& db, RankingOrder rollOverOrder, Prepared& prepared) {
    prepared.transaction.emplace(db);
    prepared.cache.emplace(db, kImportCacheKiB);
    prepared.todayDate = readDayDate(db, Day::Today);
    prepared.yesterdayDate = readDayDate(db, Day::Yesterday);
    // The missing names go in one step, their index with them; it is then set aside, empty,
    // for the day's names.
    clearMissingNames(db);
    prepared.missingIndexes.emplace(db, BulkTable::MissingNames);
    // The listing's day is known only once it is read: a later update of today's day puts the
    // previous day back.
    keepPreviousDayAside(db);
    rollOverRankings(db, rollOverOrder);
    prepared.rowsCopied = countRanking(db, Day::Yesterday);
    prepared.keys.emplace(db);
    prepared.todayIndexes.emplace(db, BulkTable::TodayRanking);
}

// Nothing reports progress, so nothing else uses the connection while the file is read: the
// base is made ready on a thread of its own meanwhile, and the rows read until then wait with
// their keys (a failure of the making ready waits too, for after the file's own refusal).
void readWhilePreparing(Database& db, DaySource& source, RankingOrder rollOverOrder,
                        Prepared& prepared, ReadAhead& ahead) {
    std::atomic<bool> ready{false};
    std::thread preparing([&] {
        try {
            prepare(db, rollOverOrder, prepared);
        } catch (...) {
            ahead.prepareFailure = std::current_exception();
        }
        ready.store(true, std::memory_order_release);
    });
    try {
        ahead.haveRow = source.next(ahead.row);
        while (ahead.haveRow && ahead.rows.size() < kRowsAhead &&
               !ready.load(std::memory_order_acquire)) {
            ahead.rows.push_back(RowAhead{ahead.row, calcul_ascii(ahead.row.plieur)});
            ahead.haveRow = source.next(ahead.row);
        }
    } catch (...) {
        preparing.join();
        throw;
    }
    preparing.join();
}

// What the rows' loop needs beside the base.
struct LoadTargets {
    HistoryRecorder& history;
    UpdateRecorder& updates;
    qint64& line; // the line being stored, for an engine error's message
};

// Today's ranking, the missing names, the history day and the update, from the rows read
// ahead first and then from the rest of the source.
void loadRows(Database& db, DaySource& source, Prepared& prepared, ReadAhead& ahead,
              const ImportProgress& progress, ImportResult& result, LoadTargets targets) {
    const MemberKeyTable& keys = *prepared.keys;
    TodayRankingWriter today(db);
    MissingNameWriter missing(db);
    // Only an official summary's line 1 gives the instant of an update: the rows of any other
    // listing (a Vemo list of any length) are not held for one.
    const bool update = source.instant().isValid();
    for (size_t at = 0;; ++at) {
        const bool wasAhead = at < ahead.rows.size();
        if (!wasAhead && !ahead.haveRow)
            break;
        const DayRow& current = wasAhead ? ahead.rows[at].row : ahead.row;
        targets.line = current.line;
        const std::optional<qint64> number =
            keys.find(wasAhead ? ahead.rows[at].key : calcul_ascii(current.plieur));
        QString qvRef;
        if (number) {
            qvRef = QString::number(*number);
        } else {
            qvRef = kUnknownQvRef;
            ++result.namesNotFound;
            missing.add(current.plieur, current.folding, current.line);
        }
        today.add(current.pos, current.plieur, current.folding, current.points, current.wu, qvRef,
                  current.line);
        targets.history.add(current);
        if (update)
            targets.updates.add(current);
        ++result.linesLoaded;
        if (progress)
            progress(ImportStage::Load, result.linesLoaded);
        if (!wasAhead)
            ahead.haveRow = source.next(ahead.row);
    }
    today.finish();
    missing.finish();
    targets.line = 0;
}

// A listing of today's calendar day but older than today's listing: an update of the day,
// not a new ranking.
bool isEarlierUpdate(const QDateTime& instant, const ListingInstants& instants,
                     const ImportResult& result) {
    return instant.isValid() && instants.listing && instants.today &&
           *instants.listing < *instants.today &&
           calendarDayOf(result.listingDate) == calendarDayOf(result.todayDate);
}

// A listing of the calendar day of today's listing (the history's rule for a day).
bool isSameDay(const ImportResult& result) {
    const std::optional<QDate> today = calendarDayOf(result.todayDate);
    return today && calendarDayOf(result.listingDate) == today;
}

} // namespace

ImportDateRules dailyDateRules(
    std::function<bool(const QString& listingDate, const QString& todayDate)> acceptOlder) {
    ImportDateRules rules;
    rules.now = [] { return QDateTime::currentDateTime(); };
    rules.compareWithToday = true;
    rules.acceptOlder = std::move(acceptOlder);
    return rules;
}

namespace {

// Once every row is stored: the listing's date decides what of it stays. Returns false when
// nothing of it is kept (the transaction then rolls back).
bool conclude(Database& db, DaySource& source, const ImportDateRules& dates,
              std::optional<Prepared>& prepared, HistoryRecorder& history, UpdateRecorder& updates,
              ImportResult& result) {
    result.listingDate = source.date();
    const QDateTime instant = source.instant();
    // An update held already is nothing new, whatever its day.
    if (instant.isValid() && updateHeld(db, updateInstantOf(instant))) {
        result.dateRefusal = DateRefusal::NothingNew;
        return false;
    }
    const ListingInstants instants = instantsOf(db, instant, result);
    result.earlierUpdate = isEarlierUpdate(instant, instants, result);
    result.dateRefusal = checkDate(dates, instants, result, result.earlierUpdate);
    if (result.dateRefusal != DateRefusal::None)
        return false;
    if (result.earlierUpdate) {
        // The rankings stay as they were: only the update is added, in a transaction of its
        // own once the rankings' is rolled back.
        prepared.reset();
        Transaction transaction(db);
        result.updatesRemoved = updates.finish(db, instant, result.listingDate);
        transaction.commit();
        return true;
    }
    // A later update of today's calendar day replaces today's ranking: the previous day stays
    // the previous calendar day's, not the hour before.
    result.sameDay = isSameDay(result);
    if (result.sameDay)
        restorePreviousDay(db, prepared->yesterdayDate);
    prepared->todayIndexes->rebuild();
    prepared->missingIndexes->rebuild();
    writeDayDate(db, Day::Today, source.date());
    result.history = history.finish(source.date(), source.ranksAllDonors());
    result.updatesRemoved = updates.finish(db, instant, result.listingDate);
    result.members = countMembersComeAndGone(db);
    prepared->transaction->commit();
    return true;
}

} // namespace

ImportResult runImport(Database& db, DaySource& source, RankingOrder rollOverOrder,
                       const ImportProgress& progress, const ImportDateRules& dates) {
    ImportResult result;
    result.started = QTime::currentTime();
    std::optional<Prepared> prepared(std::in_place);
    ReadAhead ahead;
    // A file refused already (not found, not readable) is not worth a thread.
    const bool alongside = !progress && !source.refused();
    if (alongside)
        readWhilePreparing(db, source, rollOverOrder, *prepared, ahead);
    else
        ahead.haveRow = source.next(ahead.row);
    if (ahead.rows.empty() && !ahead.haveRow && source.refused()) {
        // Refused at its head: whatever was made ready goes back with the transaction.
        result.refused = true;
        return result;
    }
    qint64 line = 0;
    try {
        if (ahead.prepareFailure)
            std::rethrow_exception(ahead.prepareFailure);
        if (!alongside)
            prepare(db, rollOverOrder, *prepared);
        result.todayDate = prepared->todayDate;
        result.rowsCopied = prepared->rowsCopied;
        if (progress)
            progress(ImportStage::Copy, result.rowsCopied);
        HistoryRecorder history(db);
        UpdateRecorder updates;
        loadRows(db, source, *prepared, ahead, progress, result,
                 LoadTargets{history, updates, line});
        if (source.refused()) {
            // Found late: everything written so far goes back with the transaction.
            ImportResult refused;
            refused.refused = true;
            return refused;
        }
        if (!conclude(db, source, dates, prepared, history, updates, result))
            return result; // the transaction rolls back: nothing of the file is kept
    } catch (const RowRefused& refused) {
        throw ImportFailure(refused, refused.line());
    } catch (const StoreError& error) {
        throw ImportFailure(error, line);
    }
    result.finished = QTime::currentTime();
    return result;
}

QString importFailureReason(const QString& file, const ImportFailure& failure) {
    const QString where =
        failure.line() > 0 ? QStringLiteral(" (ligne %1)").arg(failure.line()) : QString();
    return QStringLiteral("La mise à jour avec le fichier « %1 » a échoué%2 :\n%3")
        .arg(QDir::toNativeSeparators(file), where, describeWithAdvice(failure));
}

QString importFailureMessage(const QString& file, const ImportFailure& failure) {
    return importFailureReason(file, failure) +
           QStringLiteral("\nElle est annulée : la base de données n'a pas été modifiée.");
}

QString dateRefusalMessage(const QString& file, const ImportResult& result) {
    const QString shown = QDir::toNativeSeparators(file);
    switch (result.dateRefusal) {
    case DateRefusal::None:
        break;
    case DateRefusal::NothingNew:
        return QStringLiteral("Rien de nouveau : le fichier « %1 » est daté du %2, comme le "
                              "classement du jour.\nLa base de données n'a pas été modifiée.")
            .arg(shown, result.listingDate);
    case DateRefusal::Older:
        return QStringLiteral("Le fichier « %1 » est daté du %2, avant le classement du jour "
                              "(%3) : il n'a pas été importé.\nSans fenêtre, l'option --ancien "
                              "l'importe quand même.\nLa base de données n'a pas été modifiée.")
            .arg(shown, result.listingDate, result.todayDate);
    case DateRefusal::Future:
        return QStringLiteral("Le fichier « %1 » est daté du %2, plus d'un jour après l'horloge "
                              "de l'ordinateur (%3) : il n'a pas été importé.\nVérifiez la date "
                              "de l'ordinateur et celle du fichier.\nLa base de données n'a pas "
                              "été modifiée.")
            .arg(shown, result.listingDate,
                 result.clock.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    }
    return QString();
}

QString olderListingQuestion(const QString& file, const QString& listingDate,
                             const QString& todayDate) {
    return QStringLiteral("Le fichier « %1 » est daté du %2, avant le classement du jour (%3).\n"
                          "L'importer quand même ? Le classement du jour deviendra celui de la "
                          "veille.")
        .arg(QDir::toNativeSeparators(file), listingDate, todayDate);
}

QString memberCountsText(const ImportResult& result) {
    return QStringLiteral("Lignes lues : %1\nNouveaux plieurs depuis la veille : %2\n"
                          "Plieurs partis depuis la veille : %3")
        .arg(result.linesLoaded)
        .arg(result.members.arrived)
        .arg(result.members.left);
}

QString timeOfDayText(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString importEndMessage(const QString& start, const QString& end) {
    return QStringLiteral("Mise à jour terminée. ") + start + QStringLiteral(" - ") + end;
}

QString skippedRowsText(qint64 count, qint64 firstLine) {
    if (count == 1)
        return QStringLiteral("Ligne illisible ignorée : 1 (à la ligne %1)").arg(firstLine);
    return QStringLiteral("Lignes illisibles ignorées : %1 (la première à la ligne %2)")
        .arg(count)
        .arg(firstLine);
}

} // namespace vemo
