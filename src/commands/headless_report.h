#pragma once

#include "commands/report_output.h"
#include "report/report_formats.h"

#include <QString>
#include <optional>

namespace vemo {

// Writes the day's report without any window, in the format given or else the one the file's
// extension names; chart draws the page's chart; team: the team
// the report is about (none: the settings' team). Returns the exit
// statuses of --tableau (3: an empty history, the file holds the title alone).
int runHeadlessReport(const QString& dbPath, const QString& file, ReportFormat format,
                      bool bbcodeTables, ChartPainter chart, std::optional<quint32> team);

} // namespace vemo
