#include "commands/headless_chart.h"

namespace vemo {

int runHeadlessChart(const QString& dbPath, const QString& file, int days, ChartPainter paint) {
    int status = 0;
    const std::optional<DayReport> report = readReportForCommand(dbPath, ReportTeam{}, &status);
    if (!report)
        return status;
    return writePictureOutput(
        dbPath, file, *report, [&] { return paint(chartPicture(*report, days)); },
        QStringLiteral("Graphique des points gagnés par jour"));
}

} // namespace vemo
