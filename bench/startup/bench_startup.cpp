// Start-up time to the first page of both grids, on rankings of 100,000 rows against the
// delivered empty database, and the full reload of both grids that follows an import.
#include "grid/grid.h"
#include "main_window/frm_vemo.h"
#include "store/database.h"
#include "store/day_dates.h"
#include "store/rankings_store.h"
#include "store/settings_store.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace vemo;

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 9;
constexpr int kPageSize = 100;

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentRssKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (getpagesize() / 1024) : 0;
}

void fillToday(Database& db, int rows, const QString& prefix) {
    TodayRankingWriter writer(db);
    for (int i = 1; i <= rows; ++i) {
        writer.add(i, prefix + QString::number(i), 100000 + i, QString::number(9000000 - i * 7),
                   QString::number(5000 - i % 5000),
                   i % 10 == 0 ? QStringLiteral("???") : QString::number(i));
    }
    writer.finish();
}

QString makeDatabase(const QString& dir, const QString& name, int rows) {
    QString path = QDir(dir).filePath(name);
    Database::createFresh(path);
    std::unique_ptr<Database> db = Database::open(path);
    writeSettings(*db, dir, kPageSize);
    Transaction transaction(*db);
    if (rows > 0) {
        fillToday(*db, rows, QStringLiteral("Hier_"));
        writeDayDate(*db, Day::Today, QStringLiteral("Sun Dec 20 2026"));
        rollOverRankings(*db, RankingOrder::Storage);
        fillToday(*db, rows, QStringLiteral("Jour_"));
        writeDayDate(*db, Day::Today, QStringLiteral("Mon Dec 21 2026"));
    }
    transaction.commit();
    return path;
}

// Opening the database to both first pages shown, as a user starting the program sees it.
double startUpMs(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<Database> db = Database::open(path);
    FrmVemo window(*db);
    window.startUp();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (window.gridJour()->rows() != kPageSize + 1 && window.gridJour()->rows() != 1)
        std::fprintf(stderr, "unexpected first page: %d rows\n", window.gridJour()->rows());
    return ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MessageRecorder messages;
    QTemporaryDir dir;

    QElapsedTimer timer;
    timer.start();
    const QString empty = makeDatabase(dir.path(), QStringLiteral("vide.mdb"), 0);
    const QString onePage = makeDatabase(dir.path(), QStringLiteral("page.mdb"), kPageSize);
    const QString big = makeDatabase(dir.path(), QStringLiteral("gros.mdb"), kRows);
    std::printf("databases written         %8.0f ms (%d rows in each ranking)\n",
                timer.nsecsElapsed() / 1e6, kRows);

    startUpMs(empty); // warms the caches and the toolkit up
    std::vector<double> emptyTimes, pageTimes, bigTimes;
    for (int run = 0; run < kRuns; ++run) {
        emptyTimes.push_back(startUpMs(empty));
        pageTimes.push_back(startUpMs(onePage));
        bigTimes.push_back(startUpMs(big));
    }
    const double emptyMs = median(emptyTimes);
    const double pageMs = median(pageTimes);
    const double bigMs = median(bigTimes);
    std::printf("start-up to both first pages (median of %d runs, page size %d):\n", kRuns,
                kPageSize);
    std::printf("  delivered empty db      %8.2f ms\n", emptyMs);
    std::printf("  %3d rows per ranking    %8.2f ms\n", kPageSize, pageMs);
    std::printf("  %d rows per ranking %8.2f ms\n", kRows, bigMs);
    std::printf("  ratio %d rows / empty db     %6.2f\n", kRows, bigMs / emptyMs);
    std::printf("  ratio %d rows / one page     %6.2f\n", kRows, bigMs / pageMs);

    std::unique_ptr<Database> db = Database::open(big);
    FrmVemo window(*db);
    window.startUp();
    const long rssBefore = currentRssKb();
    timer.restart();
    window.clearRankingGrids();
    window.reloadAfterImport();
    const double reloadMs = timer.nsecsElapsed() / 1e6;
    const long rssAfter = currentRssKb();
    std::printf("full reload, 2 x %d rows %8.1f ms (%d + %d grid rows)\n", kRows, reloadMs,
                window.gridJour()->rows(), window.gridHier()->rows());
    std::printf("resident memory           %8.1f MB before, %.1f MB after (+%.1f MB)\n",
                rssBefore / 1024.0, rssAfter / 1024.0, (rssAfter - rssBefore) / 1024.0);
    std::printf("peak resident memory      %8.1f MB (ru_maxrss)\n", peakRssKb() / 1024.0);
    return messages.messages().empty() ? 0 : 1;
}
