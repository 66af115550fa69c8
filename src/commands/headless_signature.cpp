#include "commands/headless_signature.h"

#include "commands/headless_chart.h"
#include "commands/headless_progression.h"
#include "common/console_lines.h"

namespace vemo {

int runHeadlessSignature(const QString& dbPath, const QString& file, const BannerColours& colours,
                         const BannerRenderer& render, std::optional<ReportTeamStanding> standing) {
    int status = 0;
    const std::optional<DayReport> report = readReportForCommand(
        dbPath, ReportTeam{std::nullopt, QString(), std::move(standing)}, &status);
    if (!report)
        return status;
    if (report->empty()) {
        printLine(stderr, noPictureMessage());
        return kProgressionNothingToCompare;
    }
    const QByteArray png = render ? render(bannerPicture(*report, colours)) : QByteArray();
    if (png.isEmpty()) {
        printLine(stderr, pictureFailedMessage());
        return kProgressionFileFailed;
    }
    return writeReportOutput(dbPath, file, png, *report, QStringLiteral("Bannière de signature"));
}

} // namespace vemo
