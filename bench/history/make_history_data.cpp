// Writes a fresh database holding the history of the benchmarks' team: M members a day (100,000
// unless given) over D history days (90 unless given), the latest day also as today's ranking,
// half of its names with a register number, for the window's figures and its pictures.
// Usage: bench_history_data PATH [M [D]]
#include "history_team.h"
#include "store/day_dates.h"
#include "store/rankings_store.h"
#include "store/store_error.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <utility>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 4) {
        std::fprintf(stderr, "usage : bench_history_data BASE [PLIEURS [JOURS]]\n");
        return 2;
    }
    const QString& path = args.at(1);
    const int members = args.size() > 2 ? args.at(2).toInt() : 100000;
    const int days = args.size() > 3 ? args.at(3).toInt() : 90;
    if (members < 1 || days < 1) {
        std::fprintf(stderr, "bench_history_data : des nombres de plieurs et de jours positifs\n");
        return 2;
    }
    try {
        QFile::remove(path);
        vemo::Database::createFresh(path);
        std::unique_ptr<vemo::Database> db = vemo::Database::open(path);
        const bench::Team team(members, days, std::max(1, members / 1000));
        QDate day(2024, 1, 1);
        QDate previous;
        std::vector<bench::Member> last;
        for (int d = 0; d < days; ++d) {
            last = team.day(d);
            bench::writeHistoryDay(*db, last, day);
            previous = std::exchange(day, bench::nextHistoryDay(day, d));
        }

        vemo::Transaction transaction(*db);
        vemo::TodayRankingWriter today(*db);
        for (size_t i = 0; i < last.size(); ++i)
            today.add(qint64(i) + 1, last[i].name, qint64(i) + 1000,
                      QString::number(last[i].points), QString::number(last[i].wu),
                      i % 2 ? QString::number(i / 2 + 1) : QStringLiteral("???"));
        today.finish();
        vemo::writeDayDate(*db, vemo::Day::Today,
                           previous.toString(QStringLiteral("dd/MM/yyyy")) +
                               QStringLiteral(" 06:00"));
        transaction.commit();
    } catch (const vemo::StoreError& error) {
        std::fprintf(stderr, "bench_history_data : %s\n", qPrintable(error.describe()));
        return 1;
    }
    std::printf("historique de %d plieurs sur %d jours : %s\n", members, days, qPrintable(path));
    return 0;
}
