// « Alertes du jour » offscreen on a base of two history days whose members half left and
// half came: as many alerts as asked (departures and newcomers), the window's time from the
// click to the first paint beside the alerts read and computed alone (what no window can do
// without), then a sort, a search and the copy.
// Usage: bench_alerts_window [ALERTS]
#include "alerts/day_alerts.h"
#include "alerts/gui/frm_alertes.h"
#include "grid/grid.h"
#include "import/history_recorder.h"
#include "store/database.h"
#include "store/fetch_store.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace vemo;

namespace {

constexpr int kRuns = 5;
// Members kept from one day to the next beside those who come and go.
constexpr int kStaying = 3000;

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

void writeDay(Database& db, const QString& date, int staying, int own, const QString& prefix) {
    Transaction transaction(db);
    HistoryRecorder recorder(db);
    int pos = 0;
    const auto add = [&](const QString& name, qint64 points) {
        DayRow row;
        row.pos = ++pos;
        row.folding = 1000 + pos;
        row.plieur = name;
        row.points = QString::number(points);
        row.wu = QString::number(points / 1000);
        recorder.add(row);
    };
    for (int i = 0; i < staying; ++i)
        add(QStringLiteral("Plieur_%1").arg(i), 10000000 - i * 100 + (prefix == "B" ? 50 : 0));
    for (int i = 0; i < own; ++i)
        add(QStringLiteral("%1_%2").arg(prefix).arg(i), 0); // no milestone crossed
    recorder.finish(date);
    transaction.commit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int wanted = std::max(2, app.arguments().value(1, QStringLiteral("5000")).toInt());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alertes.mdb"));
    {
        Database::createFresh(path);
        std::unique_ptr<Database> db = Database::open(path);
        // Half the alerts departures, half newcomers.
        writeDay(*db, QStringLiteral("15/08/2026 06:00"), kStaying, wanted / 2,
                 QStringLiteral("A"));
        writeDay(*db, QStringLiteral("16/08/2026 06:00"), kStaying, wanted - wanted / 2,
                 QStringLiteral("B"));
    }
    MessageRecorder messages;
    std::vector<double> baselines;
    std::vector<double> opens;
    size_t count = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::unique_ptr<Database> db = Database::open(path);
        baselines.push_back(elapsedMs(
            [&] { count = readDayAlerts(*db, readFetchSettings(*db).idleDays).alerts.size(); }));
        db = Database::open(path);
        opens.push_back(elapsedMs([&] {
            FrmAlertes window(*db, nullptr);
            window.show();
            window.repaint();
            QCoreApplication::processEvents();
        }));
    }
    const double baseline = median(baselines);
    const double open = median(opens);
    std::printf("alerts window, %zu alerts of the latest day, %d members\n", count,
                kStaying + wanted - wanted / 2);
    std::printf("  %-40s %8.1f ms (base)\n", "alerts read and computed", baseline);
    std::printf("  %-40s %8.1f ms (%.2f x base; goal < 1000 ms)\n", "window opened and painted",
                open, open / baseline);

    std::unique_ptr<Database> db = Database::open(path);
    FrmAlertes window(*db, nullptr);
    window.show();
    QCoreApplication::processEvents();
    const double sort = elapsedMs([&] {
        emit window.alertsGrid()->headerClicked(1);
        window.alertsGrid()->repaint();
    });
    const double search = elapsedMs([&] {
        window.findChild<QLineEdit*>(QStringLiteral("txt_recherche"))
            ->setText(QStringLiteral("b_4"));
        window.alertsGrid()->repaint();
    });
    window.findChild<QLineEdit*>(QStringLiteral("txt_recherche"))->clear();
    QString copied;
    const double copy = elapsedMs([&] { copied = window.shownRowsText(); });
    std::printf("  %-40s %8.1f ms (%.2f x base)\n", "sorted by member, painted", sort,
                sort / baseline);
    std::printf("  %-40s %8.1f ms (%.2f x base)\n", "searched, painted", search, search / baseline);
    std::printf("  %-40s %8.1f ms (%.2f x base, %lld characters)\n", "every row copied as TSV",
                copy, copy / baseline, qlonglong(copied.size()));
    return messages.messages().empty() ? 0 : 1;
}
