#include "commands/headless_progression.h"

#include "commands/command_file.h"
#include "common/console_lines.h"
#include "common/french_digits.h"
#include "progression/progression.h"
#include "progression/progression_csv.h"
#include "progression/progression_table.h"

#include <QDir>
#include <cstdio>

namespace vemo {

namespace {

// A day without a date (no previous day yet) reads as the window shows it.
QString dateText(const QString& date) {
    return date.trimmed().isEmpty() ? QStringLiteral("(sans date)") : date;
}

} // namespace

int runHeadlessProgression(const QString& dbPath, const QString& csvPath) {
    Progression progression;
    if (!readBaseForCommand(dbPath, QStringLiteral("les classements"),
                            [&progression](Database& db) { progression = readProgression(db); }))
        return kProgressionDatabaseFailed;

    // The same order as the window opens with: largest gain first.
    const std::vector<int> order =
        sortProgression(progression, ProgressionColumn::Gain, Qt::DescendingOrder);
    if (!writeCommandFile(dbPath, csvPath, progressionCsv(progression, order)))
        return kProgressionFileFailed;
    if (progression.nothingToCompare()) {
        // The file holds the header row alone, so that no earlier report passes for today's.
        printLine(stderr, nothingToCompareMessage());
        return kProgressionNothingToCompare;
    }

    const ProgressionTotals& t = progression.totals;
    printLine(stdout,
              QStringLiteral("Progression du %1 par rapport au %2 : %3 %9 ; points gagnés : %4 ; "
                             "plieurs qui ont gagné des points : %5 ; nouveaux : %6 ; partis : %7\n"
                             "Fichier écrit : %8")
                  .arg(dateText(t.dateToday), dateText(t.dateYesterday))
                  .arg(qulonglong(progression.rows.size()))
                  .arg(formatWholeNumber(t.pointsGained, NumberStyle::Plain))
                  .arg(t.gainers)
                  .arg(t.newcomers)
                  .arg(t.departed)
                  .arg(QDir::toNativeSeparators(csvPath))
                  .arg(frenchPlural(qint64(progression.rows.size()), u"plieur", u"plieurs")));
    return kProgressionWritten;
}

} // namespace vemo
