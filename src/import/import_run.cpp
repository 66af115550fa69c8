#include "import/import_run.h"

#include "register/name_key.h"
#include "store/bulk_load.h"
#include "store/database.h"
#include "store/day_dates.h"
#include "store/engine_advice.h"
#include "store/folder_register.h"
#include "store/missing_names.h"

#include <QDir>
#include <optional>

namespace vemo {

namespace {
// Room for every page an import of a large list touches, so that they are written once, at the
// commit; the cache shrinks back afterwards.
constexpr int kImportCacheKiB = 16 * 1024;
} // namespace

ImportResult runImport(Database& db, DaySource& source, RankingOrder rollOverOrder,
                       const ImportProgress& progress) {
    ImportResult result;
    result.started = QTime::currentTime();
    DayRow row;
    bool haveRow = source.next(row);
    if (!haveRow && source.refused()) {
        // Refused at its head: nothing was even begun.
        result.refused = true;
        return result;
    }
    qint64 line = 0;
    try {
        Transaction transaction(db);
        PageCacheScope cache(db, kImportCacheKiB);
        clearMissingNames(db);
        {
            IndexesSetAside indexes(db, BulkTable::YesterdayRanking);
            rollOverRankings(db, rollOverOrder);
            indexes.rebuild();
        }
        result.rowsCopied = countRanking(db, Day::Yesterday);
        if (progress)
            progress(ImportStage::Copy, result.rowsCopied);

        const FolderKeyTable keys(db);
        IndexesSetAside todayIndexes(db, BulkTable::TodayRanking);
        IndexesSetAside missingIndexes(db, BulkTable::MissingNames);
        TodayRankingWriter today(db);
        MissingNameWriter missing(db);
        HistoryRecorder history(db);
        for (; haveRow; haveRow = source.next(row)) {
            line = row.line;
            const std::optional<qint64> number = keys.find(calcul_ascii(row.plieur));
            QString qvRef;
            if (number) {
                qvRef = QString::number(*number);
            } else {
                qvRef = kUnknownQvRef;
                ++result.namesNotFound;
                missing.add(row.plieur, row.folding);
            }
            today.add(row.pos, row.plieur, row.folding, row.points, row.wu, qvRef);
            history.add(row);
            ++result.linesLoaded;
            if (progress)
                progress(ImportStage::Load, result.linesLoaded);
        }
        line = 0;
        if (source.refused()) {
            // Found late: everything written so far goes back with the transaction.
            ImportResult refused;
            refused.refused = true;
            return refused;
        }
        todayIndexes.rebuild();
        missingIndexes.rebuild();
        writeDayDate(db, Day::Today, source.date());
        result.history = history.finish(source.date());
        transaction.commit();
    } catch (const StoreError& error) {
        throw ImportFailure(error, line);
    }
    result.finished = QTime::currentTime();
    return result;
}

QString importFailureMessage(const QString& file, const ImportFailure& failure) {
    const QString where =
        failure.line() > 0 ? QStringLiteral(" (ligne %1)").arg(failure.line()) : QString();
    return QStringLiteral("La mise à jour avec le fichier « %1 » a échoué%2 :\n%3\n"
                          "Elle est annulée : la base de données n'a pas été modifiée.")
        .arg(QDir::toNativeSeparators(file), where, describeWithAdvice(failure));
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
