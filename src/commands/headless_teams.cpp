#include "commands/headless_teams.h"

#include "commands/headless_progression.h"
#include "common/console_lines.h"
#include "common/french_digits.h"
#include "common/safe_file_write.h"
#include "store/database.h"
#include "store/database_files.h"
#include "store/open_failure.h"
#include "store/store_error.h"
#include "teams/team_crossings.h"
#include "teams/team_csv.h"
#include "teams/team_figures.h"

#include <QDir>
#include <cstdio>
#include <memory>

namespace vemo {

int runHeadlessTeams(const QString& dbPath, const QString& csvPath, std::optional<quint32> team,
                     bool allCrossings) {
    std::unique_ptr<Database> db;
    try {
        db = Database::open(dbPath);
    } catch (const StoreError& error) {
        printLine(stderr, describeOpenFailure(dbPath, error));
        return kProgressionDatabaseFailed;
    }
    TeamHistory history;
    TeamFigures figures;
    try {
        history = readTeamHistory(*db, team);
        figures = teamFigures(history);
    } catch (const StoreError& error) {
        printLine(stderr, QStringLiteral(
                              "Impossible de lire l'historique des équipes dans la base\n%1\n\n%2")
                              .arg(QDir::toNativeSeparators(dbPath), error.describe()));
        return kProgressionDatabaseFailed;
    }
    const std::vector<TeamLine> crossings =
        allCrossings ? teamCrossings(history) : std::vector<TeamLine>();
    QString why;
    if (!writeFileSafely(csvPath,
                         allCrossings ? teamCrossingsCsv(crossings) : teamRadarCsv(figures),
                         databaseFiles(dbPath), &why)) {
        printLine(stderr, QStringLiteral("Impossible d'écrire le fichier\n%1\n\n%2")
                              .arg(QDir::toNativeSeparators(csvPath), why));
        return kProgressionFileFailed;
    }
    if (history.empty()) {
        printLine(stderr, QStringLiteral("L'historique des équipes est vide : aucun résumé des "
                                         "équipes n'a encore été importé (vemo --import "
                                         "daily_team_summary.txt ou une mise à jour "
                                         "l'alimentent).\nLe fichier ne contient que la ligne "
                                         "d'en-tête."));
        return kProgressionNothingToCompare;
    }
    if (!figures.known) {
        printLine(stderr, QStringLiteral("L'équipe %1 n'est pas gardée le %2, dernier jour de "
                                         "l'historique des équipes.\nLe fichier ne contient que "
                                         "la ligne d'en-tête.")
                              .arg(history.team)
                              .arg(figures.latest.toString(QStringLiteral("dd/MM/yyyy"))));
        return kProgressionNothingToCompare;
    }
    const qint64 crossing = qint64(crossings.size()) - 1;
    const QString crossed = allCrossings
                                ? QStringLiteral(", %1 %2 dans l'année")
                                      .arg(frenchCount(crossing, u"équipe", u"équipes"),
                                           frenchPlural(crossing, u"la croise", u"la croisent"))
                                : QString();
    printLine(stdout, QStringLiteral("Équipes du %1 : l'équipe %2 au rang %3 sur %4%5\nFichier "
                                     "écrit : %6")
                          .arg(figures.latest.toString(QStringLiteral("dd/MM/yyyy")))
                          .arg(history.team)
                          .arg(figures.own.rank)
                          .arg(figures.teamCount)
                          .arg(crossed, QDir::toNativeSeparators(csvPath)));
    if (!figures.consistency.isEmpty())
        printLine(stderr, figures.consistency);
    return kProgressionWritten;
}

} // namespace vemo
