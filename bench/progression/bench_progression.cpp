// The day's progression on two days of 100,000 members: reading both days, comparing them,
// opening the window and sorting it by each column, against the bare reads and a bare hash
// join of the names as the baselines.
#include "grid/grid.h"
#include "progression/gui/frm_progression.h"
#include "progression/progression.h"
#include "progression/progression_table.h"
#include "store/database.h"
#include "store/day_dates.h"
#include "store/rankings_store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

using namespace vemo;

namespace {

constexpr int kRuns = 5;

// The median of kRuns runs, in milliseconds; tidy runs after the timing, untimed.
double medianMs(const std::function<void()>& work, const std::function<void()>& tidy = {}) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (tidy)
            tidy();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QString grouped(qint64 value) {
    return formatWholeNumber(value, NumberStyle::Grouped);
}

// Yesterday: members 0..n-1 in position order. Today: about 2% gone, 2% new, everybody
// else moved by their gain, some names twice.
void fillDays(Database& db, int members) {
    QRandomGenerator random(20240313);
    std::vector<qint64> points(static_cast<size_t>(members));
    for (int i = 0; i < members; ++i)
        points[size_t(i)] = qint64(members - i) * 1000 + random.bounded(1000);
    auto name = [](int i) {
        // Every thousandth name comes twice.
        return QStringLiteral("Plieur_%1").arg(i % 1000 == 999 ? i - 1 : i);
    };

    Transaction transaction(db);
    {
        TodayRankingWriter writer(db);
        for (int i = 0; i < members; ++i)
            writer.add(i + 1, name(i), i, grouped(points[size_t(i)]),
                       QString::number(points[size_t(i)] / 500), QStringLiteral("???"));
        writer.finish();
    }
    writeDayDate(db, Day::Today, QStringLiteral("12/03/2024"));
    rollOverRankings(db, RankingOrder::Storage);

    struct Member {
        QString name;
        qint64 points;
    };
    std::vector<Member> today;
    today.reserve(size_t(members));
    for (int i = 0; i < members; ++i) {
        if (random.bounded(50) == 0)
            continue; // gone
        today.push_back({name(i), points[size_t(i)] + random.bounded(200000)});
    }
    for (int i = 0; int(today.size()) < members; ++i)
        today.push_back({QStringLiteral("Nouveau_%1").arg(i), random.bounded(100000)});
    std::stable_sort(today.begin(), today.end(),
                     [](const Member& a, const Member& b) { return a.points > b.points; });
    {
        TodayRankingWriter writer(db);
        for (int i = 0; i < members; ++i)
            writer.add(i + 1, today[size_t(i)].name, i, grouped(today[size_t(i)].points),
                       QString::number(today[size_t(i)].points / 500), QStringLiteral("???"));
        writer.finish();
    }
    writeDayDate(db, Day::Today, QStringLiteral("13/03/2024"));
    transaction.commit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int members = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("vemo - base.mdb"));
    Database::createFresh(path);
    std::unique_ptr<Database> db = Database::open(path);
    fillDays(*db, members);
    std::printf("progression, %d members each day, median of %d runs\n", members, kRuns);

    // Baselines.
    std::vector<RankingRow> today;
    std::vector<RankingRow> yesterday;
    const double reads = medianMs([&] {
        today = readRanking(*db, Day::Today, RankingOrder::Storage);
        yesterday = readRanking(*db, Day::Yesterday, RankingOrder::Storage);
    });
    const double bareJoin = medianMs([&] {
        QHash<QString, int> byName;
        byName.reserve(qsizetype(yesterday.size()));
        for (int i = 0; i < int(yesterday.size()); ++i)
            byName.insert(yesterday[size_t(i)].plieur, i);
        qint64 found = 0;
        for (const RankingRow& row : today)
            found += byName.contains(row.plieur) ? 1 : 0;
        if (found < 0)
            std::puts("");
    });

    Progression progression;
    const double compare = medianMs([&] { progression = compareDays(today, yesterday); });
    const double readAndCompare = medianMs([&] { progression = readProgression(*db); });

    // From the menu's click to the window drawn (closing it is not counted).
    std::unique_ptr<FrmProgression> opened;
    const double open = medianMs(
        [&] {
            opened = std::make_unique<FrmProgression>(*db, nullptr);
            opened->show();
            QApplication::processEvents();
        },
        [&] { opened.reset(); });
    opened = std::make_unique<FrmProgression>(*db, nullptr);
    opened->show();
    QApplication::processEvents();

    // The first sort by name works out the collation keys of every name.
    const double firstNameSort = medianMs(
        [&] {
            opened->sortBy(int(ProgressionColumn::Plieur), Qt::AscendingOrder);
            QApplication::processEvents();
        },
        [&] {
            opened = std::make_unique<FrmProgression>(*db, nullptr);
            opened->show();
            QApplication::processEvents();
        });
    opened.reset();

    FrmProgression window(*db, nullptr);
    window.show();
    QApplication::processEvents();
    std::printf("  %-34s %8.1f ms\n", "bare reads of both days (base)", reads);
    std::printf("  %-34s %8.1f ms\n", "bare hash join of the names", bareJoin);
    std::printf("  %-34s %8.1f ms  (%.2f x bare join)\n", "comparison", compare,
                compare / bareJoin);
    std::printf("  %-34s %8.1f ms  (%.2f x bare reads)\n", "reads + comparison", readAndCompare,
                readAndCompare / reads);
    std::printf("  %-34s %8.1f ms  (%.2f x bare reads)\n", "window opened and shown", open,
                open / reads);
    const QStringList& headers = progressionHeaders();
    double worstSort = 0;
    for (int col = 0; col < kProgressionColumnCount; ++col) {
        const double sort = medianMs([&] {
            window.sortBy(col, col % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
            QApplication::processEvents();
        });
        worstSort = std::max(worstSort, sort);
        std::printf("  sort by %-26s %8.1f ms  (%.2f x bare reads)\n",
                    qPrintable(QStringLiteral("\"%1\"").arg(headers.at(col))), sort, sort / reads);
    }
    std::printf("  %-34s %8.1f ms  (%.2f x bare reads)\n", "first sort by name (keys made)",
                firstNameSort, firstNameSort / reads);
    worstSort = std::max(worstSort, firstNameSort);
    std::printf("  %-34s %8.1f ms  (limit 500 ms)\n", "open + slowest sort", open + worstSort);
    return 0;
}
