#include "commands/headless_report.h"

namespace vemo {

int runHeadlessReport(const QString& dbPath, const QString& file, ReportFormat format,
                      bool bbcodeTables, ChartPainter chart, std::optional<quint32> team) {
    int status = 0;
    const std::optional<DayReport> report =
        readReportForCommand(dbPath, ReportTeam{team, QString(), std::nullopt}, &status);
    if (!report)
        return status;
    ReportOptions options;
    options.bbcodeTables = bbcodeTables;
    if (format == ReportFormat::Html && !report->empty())
        options.chartPng = chart(chartPicture(*report, ChartPicture::kDefaultDays));
    return writeReportOutput(dbPath, file, reportBytes(reportDocument(*report), format, options),
                             *report, QStringLiteral("Rapport du jour"));
}

} // namespace vemo
