#include "import/import_run.h"

#include "import/name_key.h"
#include "store/bulk_load.h"
#include "store/database.h"
#include "store/day_dates.h"
#include "store/engine_advice.h"
#include "store/folder_register.h"
#include "store/missing_names.h"

#include <QDir>
#include <optional>
#include <vector>

namespace vemo {

namespace {
// Room for every page an import of a large list touches, so that they are written once, at the
// commit; the cache shrinks back afterwards.
constexpr int kImportCacheKiB = 16 * 1024;
} // namespace

ImportResult runImport(Database& db, const DailyList& list, RankingOrder rollOverOrder,
                       const ImportProgress& progress) {
    ImportResult result;
    result.started = QTime::currentTime();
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

        // Every name is looked up before anything is written: the register's pages are then
        // read in one go instead of taking turns with the pages being filled.
        std::vector<std::optional<qint64>> numbers;
        numbers.reserve(list.entries.size());
        {
            FolderKeyLookup lookup(db);
            for (const ListEntry& entry : list.entries) {
                line = entry.line;
                numbers.push_back(lookup.find(calcul_ascii(entry.plieur)));
            }
        }

        IndexesSetAside todayIndexes(db, BulkTable::TodayRanking);
        IndexesSetAside missingIndexes(db, BulkTable::MissingNames);
        TodayRankingWriter today(db);
        MissingNameWriter missing(db);
        for (size_t i = 0; i < list.entries.size(); ++i) {
            const ListEntry& entry = list.entries[i];
            line = entry.line;
            QString qvRef;
            if (numbers[i]) {
                qvRef = QString::number(*numbers[i]);
            } else {
                qvRef = kUnknownQvRef;
                ++result.namesNotFound;
                missing.add(entry.plieur, entry.foldingValue);
            }
            today.add(entry.posValue, entry.plieur, entry.foldingValue, entry.points, entry.wu,
                      qvRef);
            ++result.linesLoaded;
            if (progress)
                progress(ImportStage::Load, result.linesLoaded);
        }
        line = 0;
        todayIndexes.rebuild();
        missingIndexes.rebuild();
        writeDayDate(db, Day::Today, list.date);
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

} // namespace vemo
