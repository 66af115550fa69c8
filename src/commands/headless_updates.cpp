#include "commands/headless_updates.h"

#include "commands/command_file.h"
#include "commands/exit_status.h"
#include "common/console_lines.h"
#include "history/update_lines.h"
#include "store/settings_store.h"

#include <QDir>
#include <cstdio>

namespace vemo {

int runHeadlessUpdates(const QString& dbPath, const QString& csvPath, int hours) {
    std::vector<UpdateLine> lines;
    if (!readBaseForCommand(dbPath, QStringLiteral("les relevés de l'historique"),
                            [&lines, hours](Database& db) {
                                lines = readUpdateLines(db, readTeamNumber(db), hours);
                            }))
        return kProgressionDatabaseFailed;
    if (!writeCommandFile(dbPath, csvPath, updateLinesCsv(lines)))
        return kProgressionFileFailed;
    if (lines.empty()) {
        printLine(stderr, QStringLiteral("Aucun relevé dans l'historique : seuls les résumés "
                                         "officiels, datés à l'heure, en donnent un.\nLe fichier "
                                         "ne contient que la ligne d'en-tête."));
        return kProgressionNothingToCompare;
    }
    printLine(stdout, QStringLiteral("Relevés des %1 dernières heures : %2\nFichier écrit : %3")
                          .arg(hours)
                          .arg(qulonglong(lines.size()))
                          .arg(QDir::toNativeSeparators(csvPath)));
    return kProgressionWritten;
}

} // namespace vemo
