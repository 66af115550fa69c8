#include "commands/headless_progression.h"

#include "common/console_lines.h"
#include "common/safe_file_write.h"
#include "progression/progression.h"
#include "progression/progression_csv.h"
#include "progression/progression_table.h"
#include "store/database.h"
#include "store/database_files.h"
#include "store/open_failure.h"
#include "store/store_error.h"

#include <QDir>
#include <cstdio>
#include <memory>

namespace vemo {

namespace {

// A day without a date (no previous day yet) reads as the window shows it.
QString dateText(const QString& date) {
    return date.trimmed().isEmpty() ? QStringLiteral("(sans date)") : date;
}

} // namespace

int runHeadlessProgression(const QString& dbPath, const QString& csvPath) {
    std::unique_ptr<Database> db;
    try {
        db = Database::open(dbPath);
    } catch (const StoreError& error) {
        printLine(stderr, describeOpenFailure(dbPath, error));
        return kProgressionDatabaseFailed;
    }

    Progression progression;
    try {
        progression = readProgression(*db);
    } catch (const StoreError& error) {
        printLine(stderr,
                  QStringLiteral("Impossible de lire les classements dans la base\n%1\n\n%2")
                      .arg(QDir::toNativeSeparators(dbPath), error.describe()));
        return kProgressionDatabaseFailed;
    }

    // The same order as the window opens with: largest gain first.
    const std::vector<int> order =
        sortProgression(progression, ProgressionColumn::Gain, Qt::DescendingOrder);
    QString why;
    if (!writeFileSafely(csvPath, progressionCsv(progression, order), databaseFiles(dbPath),
                         &why)) {
        printLine(stderr, QStringLiteral("Impossible d'écrire le fichier\n%1\n\n%2")
                              .arg(QDir::toNativeSeparators(csvPath), why));
        return kProgressionFileFailed;
    }
    if (progression.nothingToCompare()) {
        // The file holds the header row alone, so that no earlier report passes for today's.
        printLine(stderr, nothingToCompareMessage());
        return kProgressionNothingToCompare;
    }

    const ProgressionTotals& t = progression.totals;
    printLine(stdout, QStringLiteral(
                          "Progression du %1 par rapport au %2 : %3 plieurs ; points gagnés : %4 ; "
                          "plieurs qui ont gagné des points : %5 ; nouveaux : %6 ; partis : %7\n"
                          "Fichier écrit : %8")
                          .arg(dateText(t.dateToday), dateText(t.dateYesterday))
                          .arg(qulonglong(progression.rows.size()))
                          .arg(formatWholeNumber(t.pointsGained, NumberStyle::Plain))
                          .arg(t.gainers)
                          .arg(t.newcomers)
                          .arg(t.departed)
                          .arg(QDir::toNativeSeparators(csvPath)));
    return kProgressionWritten;
}

} // namespace vemo
