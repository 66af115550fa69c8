// The history of a team of 100,000 members over 90 days: the database's bytes per member and
// day, the time to write one day into the history beside the time to write the same rows into
// today's ranking (what an import writes without the history), and the time to read and
// compute the member table and to sort it by each column.
#include "history/history_series.h"
#include "history/member_columns.h"
#include "history/member_table.h"
#include "history/overtake_radar.h"
#include "history_team.h"
#include "store/bulk_load.h"
#include "store/database.h"
#include "store/history_store.h"
#include "store/rankings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace vemo;
using bench::kImportCacheKiB;
using bench::Member;
using bench::writeHistoryDay;

namespace {

constexpr int kRuns = 5;

double elapsedMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double medianMs(const std::function<void()>& work) {
    std::vector<double> times;
    times.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i)
        times.push_back(elapsedMs(work));
    return median(times);
}

// Today's ranking rewritten with the same rows, as the import writes it.
void writeTodayRanking(Database& db, const std::vector<Member>& members) {
    Transaction transaction(db);
    PageCacheScope cache(db, kImportCacheKiB);
    db.exec(QStringLiteral("DELETE FROM vemo_jour"));
    IndexesSetAside indexes(db, BulkTable::TodayRanking);
    TodayRankingWriter writer(db);
    for (size_t i = 0; i < members.size(); ++i)
        writer.add(qint64(i) + 1, members[i].name, qint64(i) + 1000,
                   QString::number(members[i].points), QString::number(members[i].wu),
                   i % 2 ? QString::number(i) : QStringLiteral("???"));
    writer.finish();
    indexes.rebuild();
    transaction.commit();
}

qint64 fileSize(const QString& path) {
    return QFileInfo(path).size();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int members = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int days = args.size() > 2 ? args.at(2).toInt() : 90;
    const int churn = std::max(1, members / 1000);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("vemo - base.mdb"));
    Database::createFresh(path);
    std::unique_ptr<Database> db = Database::open(path);
    const bench::Team team(members, days, churn, kRuns);
    std::printf("history, %d members a day (%d come and %d go each day), %d days\n", members, churn,
                churn, days);

    // One day a calendar day, a gap of two days every ten.
    const qint64 sizeBefore = fileSize(path);
    std::vector<double> dayWrites;
    QDate day(2024, 1, 1);
    QDate latest;
    std::vector<Member> last;
    for (int d = 0; d < days; ++d) {
        last = team.day(d);
        dayWrites.push_back(elapsedMs([&] { writeHistoryDay(*db, last, day); }));
        latest = day;
        day = bench::nextHistoryDay(day, d);
    }
    const qint64 sizeAfter = fileSize(path);
    const double rowsWritten = double(members) * days;

    // The next days, each written into the history and, turn about, into today's ranking.
    std::vector<double> historyWrites;
    std::vector<double> todayWrites;
    for (int run = 0; run < kRuns; ++run) {
        last = team.day(days + run);
        historyWrites.push_back(elapsedMs([&] { writeHistoryDay(*db, last, day); }));
        todayWrites.push_back(elapsedMs([&] { writeTodayRanking(*db, last); }));
        latest = day;
        day = day.addDays(1);
    }
    const double historyWrite = median(historyWrites);
    const double todayWrite = median(todayWrites);

    std::printf("  %-40s %8.1f bytes (%.1f MB in all)\n", "database per member and day",
                double(sizeAfter - sizeBefore) / rowsWritten, double(sizeAfter - sizeBefore) / 1e6);
    std::printf("  %-40s %8.1f ms (base)\n", "today's ranking written, same rows", todayWrite);
    std::printf("  %-40s %8.1f ms (%.2f x base)\n", "one day written into the history",
                historyWrite, historyWrite / todayWrite);
    std::printf("  %-40s %8.1f ms\n", "first day written (empty history)", dayWrites.front());
    std::printf("  %-40s %8.1f ms\n", "median day while the history grew", median(dayWrites));
    const double replace = elapsedMs([&] { writeHistoryDay(*db, last, latest); });
    std::printf("  %-40s %8.1f ms (%.2f x base)\n", "the latest day written again", replace,
                replace / todayWrite);

    // "Jours gardés" reached: the oldest day goes after an import.
    const std::vector<HistoryDay> kept = readHistoryDays(*db);
    const int span = int(kept.front().day.daysTo(kept.back().day));
    const double prune = elapsedMs([&] {
        Transaction transaction(*db);
        pruneHistory(*db, span - 1);
        transaction.commit();
    });
    std::printf("  %-40s %8.1f ms (%.2f x base)\n", "the oldest day removed", prune,
                prune / todayWrite);

    // A fresh connection: the engine's cache starts empty, as when the window opens.
    db.reset();
    db = Database::open(path);
    MemberTable table;
    const double read = medianMs([&] { table = readMemberTable(*db); });
    std::printf("  %-40s %8.1f ms (%zu members, %zu left)\n", "member table read and computed",
                read, table.rows.size(), table.left.size());

    double worstSort = 0;
    const QStringList& headers = memberHeaders();
    for (int c = 0; c < kMemberColumnCount; ++c) {
        const MemberColumn column = MemberColumn(c);
        // A new sorter each time: the first sort by name works out the collation keys.
        const double sort = medianMs([&] {
            MemberSorter sorter(table);
            sorter.sorted(column, defaultMemberSortOrder(column));
        });
        worstSort = std::max(worstSort, sort);
        std::printf("  sort by %-32s %8.1f ms\n",
                    qPrintable(QStringLiteral("\"%1\"").arg(headers.at(c))), sort);
    }
    std::printf("  %-40s %8.1f ms (target < 1000 ms)\n", "read + computed + slowest sort",
                read + worstSort);

    const QString someone = table.rows[table.rows.size() / 2].plieur;
    std::vector<MemberDay> series;
    const double memberSeries = medianMs([&] { series = readMemberPointsPerDay(*db, someone); });
    std::printf("  %-40s %8.1f ms (%zu days)\n", "one member's points per day", memberSeries,
                series.size());
    std::vector<TeamDay> teamSeries;
    const double teamRead = medianMs([&] { teamSeries = readTeamPointsPerDay(*db); });
    std::printf("  %-40s %8.1f ms (%zu days)\n", "the team's points per day", teamRead,
                teamSeries.size());
    const double radar = medianMs([&] {
        for (int i = 0; i < 1000; ++i)
            overtakeRadar(table, int(table.rows.size() / 2));
    });
    std::printf("  %-40s %8.3f ms\n", "one member's overtake radar", radar / 1000);
    // For run.sh, which sets it beside an import's time.
    std::printf("history-write-ms %.1f\n", historyWrite);
    return 0;
}
