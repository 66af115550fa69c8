#include "commands/report_output.h"

#include "commands/headless_history.h"
#include "commands/headless_progression.h"
#include "common/console_lines.h"
#include "common/safe_file_write.h"
#include "report/report_document.h"
#include "store/database.h"
#include "store/database_files.h"
#include "store/open_failure.h"
#include "store/store_error.h"

#include <QDir>
#include <memory>

namespace vemo {

std::optional<DayReport> readReportForCommand(const QString& dbPath, ReportTeam team, int* status) {
    std::unique_ptr<Database> db;
    try {
        db = Database::open(dbPath);
    } catch (const StoreError& error) {
        printLine(stderr, describeOpenFailure(dbPath, error));
        *status = kProgressionDatabaseFailed;
        return std::nullopt;
    }
    try {
        return readDayReport(*db, std::move(team));
    } catch (const StoreError& error) {
        printLine(stderr, QStringLiteral("Impossible de lire l'historique dans la base\n%1\n\n%2")
                              .arg(QDir::toNativeSeparators(dbPath), error.describe()));
        *status = kProgressionDatabaseFailed;
        return std::nullopt;
    }
}

int writeReportOutput(const QString& dbPath, const QString& path, const QByteArray& bytes,
                      const DayReport& report, const QString& what, const QString& whatHolds) {
    QString why;
    if (!writeFileSafely(path, bytes, databaseFiles(dbPath), &why)) {
        printLine(stderr, QStringLiteral("Impossible d'écrire le fichier\n%1\n\n%2")
                              .arg(QDir::toNativeSeparators(path), why));
        return kProgressionFileFailed;
    }
    if (report.empty()) {
        printLine(stderr, QStringLiteral("L'historique est vide : aucune journée n'a encore été "
                                         "importée (vemo --historique DOSSIER ou une mise à jour "
                                         "l'alimentent).\nLe fichier écrit ne contient que %1.")
                              .arg(whatHolds));
        return kProgressionNothingToCompare;
    }
    printLine(stdout, QStringLiteral("%1 du %2\nFichier écrit : %3")
                          .arg(what, reportDate(report.day), QDir::toNativeSeparators(path)));
    return kProgressionWritten;
}

} // namespace vemo
