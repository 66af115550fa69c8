// Reads a daily user summary as the import does and pulls every row of the team; prints the
// rows, the date and the peak memory.
//   bench_summary FILE TEAM [DECODING_THREADS]
#include "formats/summary_file.h"

#include <QCoreApplication>
#include <QTextStream>
#include <sys/resource.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: bench_summary FILE TEAM [DECODING_THREADS]\n";
        return 2;
    }
    const int threads = args.size() > 3 ? args.at(3).toInt() : 0;
    vemo::SummarySource source(args.at(1), args.at(2).toUInt(), threads);
    vemo::DayRow row;
    qint64 rows = 0;
    qint64 points = 0;
    while (source.next(row)) {
        ++rows;
        points += row.points.size();
    }
    QTextStream out(stdout);
    if (source.refused()) {
        QTextStream(stderr) << source.refusalMessage() << '\n';
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    out << rows << " lignes de l'équipe, " << source.readableRows() << " lignes lues, "
        << source.skippedRows() << " ignorées, date " << source.date() << ", mémoire max "
        << usage.ru_maxrss / 1024 << " Mo\n";
    return points > 0 ? 0 : 1;
}
