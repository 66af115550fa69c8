#pragma once

#include "history/history_series.h"
#include "report/day_report.h"

#include <QString>
#include <optional>
#include <vector>

namespace vemo {

// What the chart of points gained per day shows; the GUI side draws it.
struct ChartPicture {
    static constexpr int kDefaultDays = 30;
    QString title;
    QDate first;               // the first calendar day of the chart's span
    QDate last;                // the report's day
    std::vector<TeamDay> days; // the history's days in the span that have a gain
    int width = 1200;
    int height = 600;
};
// The days of the history from the report's day - (days - 1) to the report's day.
ChartPicture chartPicture(const DayReport& report, int days);
// How the dates under the chart read: the day and month over a year at most, else the month
// and year, so that no two years' days look alike.
QString chartDateFormat(const ChartPicture& chart);

struct BannerColours {
    quint32 background = 0x1f2933; // 0xRRGGBB
    quint32 text = 0xffffff;
    quint32 accent = 0x7bc67e;
};
// "fond,texte,accent", each #rrggbb or rrggbb; none when the text is not three such colours.
std::optional<BannerColours> parseBannerColours(const QString& text);

// A forum signature: the team, its rank among teams when known, its points (the report's:
// the team summary's, else the members' total, said so).
struct BannerPicture {
    static constexpr int kWidth = 468;
    static constexpr int kHeight = 60;
    QString name;
    std::optional<qint64> rank;
    qint64 total = 0;
    bool membersTotal = true; // total: the members' points added up
    std::optional<qint64> last24h;
    std::optional<qint64> ppd7d;
    BannerColours colours;
    // The texts as the banner writes them.
    QString rankText() const;
    QString figuresText() const;
};
BannerPicture bannerPicture(const DayReport& report, const BannerColours& colours);

} // namespace vemo
