// Reads a daily team summary as the import does, then imports it into a base: prints the
// records read and the time of each step.
//   bench_teams FILE TEAM BASE
#include "formats/team_summary.h"
#include "import/team_import.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        QTextStream(stderr) << "usage: bench_teams FILE TEAM BASE\n";
        return 2;
    }
    const quint32 team = args.at(2).toUInt();
    QElapsedTimer clock;
    clock.start();
    vemo::TeamSummaryFile file(args.at(1));
    if (!file.read(team)) {
        QTextStream(stderr) << file.refusalMessage() << '\n';
        return 1;
    }
    const qint64 readNs = clock.nsecsElapsed();
    auto db = vemo::Database::open(args.at(3));
    clock.restart();
    vemo::TeamSummaryFile again(args.at(1));
    const vemo::TeamImportResult result = vemo::runTeamImport(*db, again, team);
    const qint64 importNs = clock.nsecsElapsed();
    QTextStream(stdout) << file.records().size() << " équipes lues, lecture " << readNs / 1000
                        << " µs, import " << importNs / 1000 << " µs, rang " << result.rank << '\n';
    return result.refused ? 1 : 0;
}
