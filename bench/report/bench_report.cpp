// The day's report on a large history: reading and building it beside reading the member table
// it starts from (the baseline, the same history read the same way), then writing each format
// and the JSON feed. Usage: bench_report BASE
#include "history/member_table.h"
#include "report/day_report.h"
#include "report/report_document.h"
#include "report/report_formats.h"
#include "report/report_json.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vemo;

namespace {

constexpr int kRuns = 5;

double medianMs(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage : bench_report BASE\n");
        return 2;
    }
    auto db = Database::open(app.arguments().at(1));
    size_t rows = 0;
    const double table = medianMs([&] { rows = readMemberTable(*db).rows.size(); });
    DayReport report;
    const double read = medianMs([&] { report = readDayReport(*db, ReportTeam{}); });
    std::printf("report-members %zu\n", rows);
    std::printf("member-table-ms %.1f\n", table);
    std::printf("report-read-ms %.1f (x%.2f the member table)\n", read, read / table);
    const ReportDocument document = reportDocument(report);
    for (const ReportFormat format :
         {ReportFormat::BBCode, ReportFormat::Markdown, ReportFormat::Html, ReportFormat::Text}) {
        const double ms = medianMs([&] { reportBytes(document, format, ReportOptions{}); });
        std::printf("report-%s-ms %.2f\n", qPrintable(reportFormatName(format)), ms);
    }
    QByteArray json;
    const double feed = medianMs([&] { json = reportJson(report); });
    std::printf("report-json-ms %.1f (x%.2f the member table), %lld bytes\n", feed, feed / table,
                qlonglong(json.size()));
    return 0;
}
