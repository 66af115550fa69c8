// The history window on the database bench_history_data wrote, offscreen: the time from the
// menu's click to the first paint, beside the member table read and computed alone (what no
// window can do without), then each sort a header click asks, and choosing a member.
// Usage: bench_history_window BASE
#include "grid/grid.h"
#include "history/gui/frm_historique.h"
#include "history/member_columns.h"
#include "history/member_table.h"
#include "store/database.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace vemo;

namespace {

constexpr int kRuns = 3;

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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage : bench_history_window BASE\n");
        return 2;
    }
    const QString& path = args.at(1);
    MessageRecorder messages;

    // Each run on a fresh connection: the engine's cache starts empty, as when the window opens.
    std::vector<double> baselines;
    std::vector<double> opens;
    size_t members = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::unique_ptr<Database> db = Database::open(path);
        baselines.push_back(elapsedMs([&] {
            const MemberTable table = readMemberTable(*db);
            MemberSorter(table).sorted(MemberColumn::Rank, Qt::AscendingOrder);
            members = table.rows.size();
        }));
        db = Database::open(path);
        opens.push_back(elapsedMs([&] {
            FrmHistorique window(*db, nullptr);
            window.show();
            window.repaint();
            QCoreApplication::processEvents();
        }));
    }
    const double baseline = median(baselines);
    const double open = median(opens);
    std::printf("history window, %zu members of the latest day\n", members);
    std::printf("  %-40s %8.1f ms (base)\n", "member table read, computed, by rank", baseline);
    std::printf("  %-40s %8.1f ms (%.2f x base)\n", "window opened and painted", open,
                open / baseline);

    std::unique_ptr<Database> db = Database::open(path);
    FrmHistorique window(*db, nullptr);
    window.show();
    QCoreApplication::processEvents();
    Grid* grid = window.historyGrid();
    double worstSort = 0;
    const QStringList& headers = memberHeaders();
    for (int c = 0; c < kMemberColumnCount; ++c) {
        const MemberColumn column = MemberColumn(c);
        // The first sort by name works out the names' collation keys: that one counts.
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            const Qt::SortOrder order = run % 2 ? Qt::SortOrder(1 - defaultMemberSortOrder(column))
                                                : defaultMemberSortOrder(column);
            times.push_back(elapsedMs([&] {
                window.sortBy(c, order);
                grid->repaint();
            }));
        }
        const double sort = c == int(MemberColumn::Plieur) ? times.front() : median(times);
        worstSort = std::max(worstSort, sort);
        std::printf("  sort by %-32s %8.1f ms (%.2f x base)\n",
                    qPrintable(QStringLiteral("\"%1\"").arg(headers.at(c))), sort, sort / baseline);
    }
    std::printf("  %-40s %8.1f ms (target < 1000 ms)\n", "opened + slowest sort", open + worstSort);

    std::vector<double> chooses;
    for (int run = 0; run < kRuns; ++run) {
        const int row = int(window.table().rows.size() / 2) + run;
        chooses.push_back(elapsedMs([&] {
            window.chooseMember(row);
            window.repaint();
        }));
    }
    std::printf("  %-40s %8.1f ms (%.2f x base)\n", "a member chosen: radar and chart",
                median(chooses), median(chooses) / baseline);
    return messages.messages().empty() ? 0 : 1;
}
