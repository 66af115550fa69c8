#include "commands/headless_signature.h"

namespace vemo {

int runHeadlessSignature(const QString& dbPath, const QString& file, const BannerColours& colours,
                         const BannerRenderer& render, std::optional<quint32> team) {
    int status = 0;
    const std::optional<DayReport> report =
        readReportForCommand(dbPath, ReportTeam{team, QString(), std::nullopt}, &status);
    if (!report)
        return status;
    return writePictureOutput(
        dbPath, file, *report,
        [&] { return render ? render(bannerPicture(*report, colours)) : QByteArray(); },
        QStringLiteral("Bannière de signature"));
}

} // namespace vemo
