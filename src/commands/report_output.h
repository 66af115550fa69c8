#pragma once

#include "report/day_report.h"
#include "report/report_pictures.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace vemo {

// The painters of the pictures (report/painting/, QtGui), which the program passes to the
// commands that draw, so that the core needs no GUI library: PNG bytes, empty when drawing
// failed.
using ChartPainter = QByteArray (*)(const ChartPicture& chart);
using BannerPainter = QByteArray (*)(const BannerPicture& banner);

// The day's report read from the base for the commands that share it, with the exit statuses
// of --tableau: none when the base could not be opened or read (the reason on standard error,
// status 2 in status).
std::optional<DayReport> readReportForCommand(const QString& dbPath, ReportTeam team, int* status);

// Writes the bytes through the safe writer, refusing the base's own files; prints "what"
// written or the reason, and returns 0, 1 when refused or not written, 3 when the history is
// empty (the file written all the same, so that no earlier one passes for the day's; whatHolds
// says what it holds then: "le titre").
int writeReportOutput(const QString& dbPath, const QString& path, const QByteArray& bytes,
                      const DayReport& report, const QString& what,
                      const QString& whatHolds = QStringLiteral("le titre"));

// A picture of the day's report, drawn by draw (PNG bytes, empty when drawing failed) and
// written as writeReportOutput() does; with an empty history nothing is drawn nor written (3),
// and a failed drawing writes nothing (1).
int writePictureOutput(const QString& dbPath, const QString& path, const DayReport& report,
                       const std::function<QByteArray()>& draw, const QString& what);

} // namespace vemo
