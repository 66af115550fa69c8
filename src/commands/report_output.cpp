#include "commands/report_output.h"

#include "commands/command_file.h"
#include "commands/headless_progression.h"
#include "common/console_lines.h"
#include "report/report_document.h"
#include "store/database.h"

#include <QDir>
#include <cstdio>

namespace vemo {

std::optional<DayReport> readReportForCommand(const QString& dbPath, ReportTeam team, int* status) {
    std::optional<DayReport> report;
    if (!readBaseForCommand(dbPath, QStringLiteral("l'historique"), [&report, &team](Database& db) {
            report = readDayReport(db, std::move(team));
        })) {
        *status = kProgressionDatabaseFailed;
        return std::nullopt;
    }
    return report;
}

int writeReportOutput(const QString& dbPath, const QString& path, const QByteArray& bytes,
                      const DayReport& report, const QString& what, const QString& whatHolds) {
    if (!writeCommandFile(dbPath, path, bytes))
        return kProgressionFileFailed;
    if (report.empty()) {
        printLine(stderr,
                  emptyHistoryMessage(
                      QStringLiteral("Le fichier écrit ne contient que %1.").arg(whatHolds)));
        return kProgressionNothingToCompare;
    }
    printLine(stdout, QStringLiteral("%1 du %2\nFichier écrit : %3")
                          .arg(what, reportDate(report.day), QDir::toNativeSeparators(path)));
    return kProgressionWritten;
}

int writePictureOutput(const QString& dbPath, const QString& path, const DayReport& report,
                       const std::function<QByteArray()>& draw, const QString& what) {
    if (report.empty()) {
        printLine(stderr, emptyHistoryMessage(QStringLiteral("Aucune image n'a été écrite.")));
        return kProgressionNothingToCompare;
    }
    const QByteArray png = draw();
    if (png.isEmpty()) {
        printLine(stderr, QStringLiteral("L'image n'a pas pu être dessinée."));
        return kProgressionFileFailed;
    }
    return writeReportOutput(dbPath, path, png, report, what);
}

} // namespace vemo
