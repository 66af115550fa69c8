#include "import/import_run.h"

#include "import/name_key.h"
#include "store/database.h"
#include "store/day_dates.h"
#include "store/folder_register.h"
#include "store/missing_names.h"

#include <QDir>

namespace vemo {

ImportResult runImport(Database& db, const DailyList& list, RankingOrder rollOverOrder,
                       const ImportProgress& progress) {
    ImportResult result;
    result.started = QTime::currentTime();
    qint64 line = 0;
    try {
        Transaction transaction(db);
        clearMissingNames(db);
        rollOverRankings(db, rollOverOrder);
        result.rowsCopied = countRanking(db, Day::Yesterday);
        if (progress)
            progress(ImportStage::Copy, result.rowsCopied);

        TodayRankingWriter today(db);
        MissingNameWriter missing(db);
        FolderKeyLookup lookup(db);
        for (const ListEntry& entry : list.entries) {
            line = entry.line;
            QString qvRef;
            if (const std::optional<qint64> numero = lookup.find(calcul_ascii(entry.plieur))) {
                qvRef = QString::number(*numero);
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
        .arg(QDir::toNativeSeparators(file), where, failure.describe());
}

QString timeOfDayText(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString importEndMessage(const QString& start, const QString& end) {
    return QStringLiteral("Mise à jour terminée. ") + start + QStringLiteral(" - ") + end;
}

} // namespace vemo
