#include "report/report_pictures.h"

#include "common/french_digits.h"
#include "report/report_document.h"

#include <QRegularExpression>
#include <QStringList>

namespace vemo {

namespace {

QString teamName(const DayReport& report) {
    if (!report.team.name.isEmpty())
        return report.team.name;
    return report.team.number ? QStringLiteral("Équipe n° %1").arg(*report.team.number)
                              : QStringLiteral("Équipe");
}

} // namespace

ChartPicture chartPicture(const DayReport& report, int days) {
    ChartPicture chart;
    chart.title = QStringLiteral("%1 — points gagnés par jour").arg(teamName(report));
    chart.last = report.day;
    chart.first = report.day.addDays(-(qint64(days) - 1));
    for (const TeamDay& day : report.teamDays) {
        if (day.gained && day.day >= chart.first && day.day <= chart.last)
            chart.days.push_back(day);
    }
    return chart;
}

std::optional<BannerColours> parseBannerColours(const QString& text) {
    static const QRegularExpression kColour(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return std::nullopt;
    quint32 values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch match = kColour.match(parts[i].trimmed());
        if (!match.hasMatch())
            return std::nullopt;
        values[i] = match.captured(1).toUInt(nullptr, 16);
    }
    return BannerColours{values[0], values[1], values[2]};
}

QString BannerPicture::rankText() const {
    return rank ? QStringLiteral("Rang %1").arg(frenchNumber(*rank)) : QString();
}

QString BannerPicture::figuresText() const {
    QStringList parts{frenchCount(total, u"point", u"points")};
    if (membersTotal)
        parts[0] += QStringLiteral(" (total des membres)");
    if (last24h)
        parts << QStringLiteral("24 h : %1").arg(signedFrenchNumber(*last24h));
    if (ppd7d)
        parts << QStringLiteral("PPD 7 j : %1").arg(frenchNumber(*ppd7d));
    return parts.join(QStringLiteral(" · "));
}

BannerPicture bannerPicture(const DayReport& report, const BannerColours& colours) {
    BannerPicture banner;
    banner.name = teamName(report);
    banner.total = report.teamPoints;
    banner.membersTotal = report.pointsSource == TeamPointsSource::MembersTotal;
    if (report.previousDay)
        banner.last24h = report.pointsGained;
    banner.ppd7d = report.teamPpd7d;
    if (const std::optional<ReportTeamStanding>& standing = report.team.standing) {
        banner.rank = standing->rank;
        if (standing->points) {
            banner.total = *standing->points;
            banner.membersTotal = false;
        }
        if (standing->ppd7d)
            banner.ppd7d = standing->ppd7d;
    }
    banner.colours = colours;
    return banner;
}

QString chartDateFormat(const ChartPicture& chart) {
    return chart.first.daysTo(chart.last) < 365 ? QStringLiteral("dd/MM")
                                                : QStringLiteral("MM/yyyy");
}

} // namespace vemo
