// The month's figures on the database bench_month_data wrote (100,000 members over 365 days
// unless told otherwise), offscreen, each beside the member table read and computed (the
// base every history window pays): the latest month's leaderboard read and computed, the
// window « Classement du mois » opened and painted and each of its sorts, the sub-teams of
// the latest day and the history window with and without its tab of 200 sub-teams.
// Usage: bench_month BASE
#include "common/sub_team_pattern.h"
#include "grid/grid.h"
#include "history/gui/frm_historique.h"
#include "history/gui/sub_team_tab.h"
#include "history/member_table.h"
#include "history/members_per_day.h"
#include "history/sub_teams.h"
#include "month/gui/frm_mois.h"
#include "month/month_csv.h"
#include "month/month_ranking.h"
#include "store/database.h"
#include "store/history_store.h"
#include "store/sub_team_setting.h"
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

// Measures a history database step by step and prints the times beside one base figure, the
// reading of the member table. medianMs opens the file anew for each run and hands the connection
// to the work, while elapsedMs takes a single reading and also serves alone on a window that stays
// open. The month's figures come first, then the sub-teams. That second part clears the pattern
// setting in the database and writes it again, so the order of its steps matters.
constexpr int kRuns = 3;

double elapsedMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median of kRuns, each on a fresh connection: the engine's cache starts empty, as when
// a window opens.
double medianMs(const QString& path, const std::function<void(Database&)>& work) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        // Opening happens outside elapsedMs and is not part of the figure. What the work destroys
        // before it returns, such as a window of its own, is.
        std::unique_ptr<Database> db = Database::open(path);
        times.push_back(elapsedMs([&] { work(*db); }));
    }
    std::sort(times.begin(), times.end());
    // With three runs this is index 1: 120, 90 and 300 ms give 120.
    return times[times.size() / 2];
}

// A figure of 150 ms over a base of 100 ms prints as 1.50 x base.
void line(const char* what, double ms, double base) {
    std::printf("  %-44s %8.1f ms (%.2f x base)\n", what, ms, ms / base);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage : bench_month BASE\n");
        return 2;
    }
    const QString& path = args.at(1);
    MessageRecorder messages;

    size_t memberCount = 0;
    const double base =
        medianMs(path, [&](Database& db) { memberCount = readMemberTable(db).rows.size(); });
    QDate latest;
    {
        std::unique_ptr<Database> db = Database::open(path);
        // The base must hold at least one history day, as back() needs a list that is not empty.
        latest = readHistoryDays(*db).back().day;
    }
    std::printf("month figures, %zu members on the latest day, %s\n", memberCount,
                qPrintable(latest.toString(QStringLiteral("dd/MM/yyyy"))));
    line("member table read and computed", base, base);

    size_t ranked = 0;
    const double month = medianMs(path, [&](Database& db) {
        const MonthRanking ranking = readMonthRanking(db, latest);
        ranked = ranking.lines.size();
    });
    line(qPrintable(QStringLiteral("latest month read, %1 ranked").arg(ranked)), month, base);
    // addMonths keeps the day where it can and otherwise takes the month's last one: 31 March 2024
    // gives 29 February, so the date stays within the month before.
    const double monthBefore =
        medianMs(path, [&](Database& db) { readMonthRanking(db, latest.addMonths(-1)); });
    line("the month before, a whole month", monthBefore, base);
    const double csv =
        medianMs(path, [&](Database& db) { monthCsv(readMonthRanking(db, latest)); });
    line("latest month read and its CSV made", csv, base);

    const double open = medianMs(path, [&](Database& db) {
        FrmMois window(db, nullptr);
        window.show();
        window.repaint();
        QCoreApplication::processEvents();
    });
    line("month window opened and painted", open, base);
    // One connection and one window serve the sorts below, so these times leave out opening and
    // first loading. The same connection later reads and changes the pattern setting.
    std::unique_ptr<Database> db = Database::open(path);
    FrmMois window(*db, nullptr);
    window.show();
    QCoreApplication::processEvents();
    double worst = 0;
    for (int c = 0; c < monthHeaders().size(); ++c) {
        for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            // The repaint is inside the timing, so a sort counts until its result is drawn. Each
            // is timed once and the slowest kept, not a median.
            const double sort = elapsedMs([&] {
                window.sortBy(c, order);
                window.monthGrid()->repaint();
            });
            worst = std::max(worst, sort);
        }
    }
    line("slowest sort of the month window", worst, base);
    // Leaves the window on the earlier month, which the next loop of sorts relies on.
    const double before = elapsedMs([&] {
        window.showMonth(latest.addMonths(-1));
        window.monthGrid()->repaint();
    });
    line("the month before chosen in the window", before, base);
    double worstBefore = 0;
    for (int c = 0; c < monthHeaders().size(); ++c) {
        for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            worstBefore = std::max(worstBefore, elapsedMs([&] {
                                       window.sortBy(c, order);
                                       window.monthGrid()->repaint();
                                   }));
        }
    }
    line("slowest sort, the month before", worstBefore, base);
    // The total below takes the slower of the two months: 300 ms to open with sorts of 120 and 180
    // ms gives 480. The target is printed, not enforced by the exit status.
    worst = std::max(worst, worstBefore);
    std::printf("  %-44s %8.1f ms (target < 1000 ms)\n", "month window opened + slowest sort",
                open + worst);

    // The sub-teams of the latest day.
    const MemberTable table = readMemberTable(*db);
    // The stored pattern must compile, because its expression is dereferenced in the grouping
    // below.
    const SubTeamPattern pattern = compileSubTeamPattern(readSubTeamPattern(*db));
    size_t count = 0;
    const double grouping = elapsedMs([&] { count = subTeams(table, *pattern.expression).size(); });
    line(qPrintable(QStringLiteral("%1 sub-teams computed").arg(count)), grouping, base);
    // Has to run before the setting is cleared, while the windows still find the pattern.
    const double withTab = medianMs(path, [&](Database& each) {
        FrmHistorique history(each, nullptr);
        history.show();
        history.repaint();
        QCoreApplication::processEvents();
    });
    // The windows timed next read the setting through connections of their own, so it is changed
    // in the database itself.
    db->exec(QStringLiteral("UPDATE parms SET sous_equipes = NULL"));
    const double withoutTab = medianMs(path, [&](Database& each) {
        FrmHistorique history(each, nullptr);
        history.show();
        history.repaint();
        QCoreApplication::processEvents();
    });
    // The literal is the one bench_month_data writes, so a later run finds its sub-teams again;
    // keep the two the same. It takes S42 from a name that begins with "[S42]".
    writeSubTeamPattern(*db, QStringLiteral("^\\[(\\w+)\\]"));
    line("history window opened, no pattern", withoutTab, base);
    line("history window opened, 200 sub-teams", withTab, base);
    // A difference of two medians: 420 ms with the tab and 380 ms without give 40.
    std::printf("  %-44s %8.1f ms (target < 1000 ms)\n", "the tab's own share",
                withTab - withoutTab);
    size_t perDay = 0;
    const double members =
        medianMs(path, [&](Database& each) { perDay = readMembersPerDay(each).size(); });
    line(qPrintable(QStringLiteral("members per day, %1 days (tab Membres)").arg(perDay)), members,
         base);
    return messages.messages().empty() ? 0 : 1;
}
