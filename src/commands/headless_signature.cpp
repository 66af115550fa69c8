#include "commands/headless_signature.h"

namespace vemo {

int runHeadlessSignature(const QString& dbPath, const QString& file, const BannerColours& colours,
                         BannerPainter paint, std::optional<quint32> team) {
    int status = 0;
    const std::optional<DayReport> report =
        readReportForCommand(dbPath, ReportTeam{team, QString(), std::nullopt}, &status);
    if (!report)
        return status;
    return writePictureOutput(
        dbPath, file, *report, [&] { return paint(bannerPicture(*report, colours)); },
        QStringLiteral("Bannière de signature"));
}

} // namespace vemo
