/*
 * Reads the day's report for the chosen team and writes it as JSON, leaving the messages and the
 * final status to the shared report functions.
 */
#include "commands/headless_json.h"

#include "commands/report_output.h"
#include "report/report_json.h"

namespace vemo {

int runHeadlessJson(const QString& dbPath, const QString& file, std::optional<quint32> team) {
    int status = 0;
    const std::optional<DayReport> report =
        readReportForCommand(dbPath, ReportTeam{team, QString(), std::nullopt}, &status);
    // Without a report, status already holds the exit status, and no file is written.
    if (!report)
        return status;
    return writeReportOutput(dbPath, file, reportJson(*report), *report,
                             QStringLiteral("Membres (JSON)"),
                             QStringLiteral("la ligne d'en-tête des membres"));
}

} // namespace vemo
