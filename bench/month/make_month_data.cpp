// Writes a fresh database holding the history of the benchmarks' team (bench/history), each
// name behind a sub-team tag "[S0]" to "[S199]", and the pattern that reads it in the settings:
// M members a day (100,000 unless given) over D history days (365 unless given).
// Usage: bench_month_data PATH [M [D]]
#include "history_team.h"
#include "store/store_error.h"
#include "store/sub_team_setting.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <cstdio>

namespace {

constexpr int kSubTeams = 200;

std::vector<bench::Member> tagged(std::vector<bench::Member> members) {
    for (bench::Member& member : members)
        member.name = QStringLiteral("[S%1]").arg(qHash(member.name, 7) % kSubTeams) + member.name;
    return members;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 4) {
        std::fprintf(stderr, "usage : bench_month_data BASE [PLIEURS [JOURS]]\n");
        return 2;
    }
    const QString& path = args.at(1);
    const int members = args.size() > 2 ? args.at(2).toInt() : 100000;
    const int days = args.size() > 3 ? args.at(3).toInt() : 365;
    try {
        QFile::remove(path);
        vemo::Database::createFresh(path);
        std::unique_ptr<vemo::Database> db = vemo::Database::open(path);
        const bench::Team team(members, days, std::max(1, members / 1000));
        QDate day(2024, 1, 1);
        for (int d = 0; d < days; ++d) {
            bench::writeHistoryDay(*db, tagged(team.day(d)), day);
            day = bench::nextHistoryDay(day, d);
        }
        vemo::writeSubTeamPattern(*db, QStringLiteral("^\\[(\\w+)\\]"));
    } catch (const vemo::StoreError& error) {
        std::fprintf(stderr, "bench_month_data : %s\n", qPrintable(error.describe()));
        return 1;
    }
    std::printf("historique de %d plieurs sur %d jours : %s\n", members, days, qPrintable(path));
    return 0;
}
