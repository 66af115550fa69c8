#include "history/gui/history_chart.h"

#include "common/french_digits.h"
#include "common/one_line.h"
#include "widgets/chart_parts.h"
#include "widgets/chart_setup.h"
#include "widgets/french_value_axis.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace vemo {

namespace {

// Up to this many days every day has its label; up to kWeeklyDays every seventh.
constexpr qint64 kDailyDays = 31;
constexpr qint64 kWeeklyDays = 183;
const QColor kTeamColour(0, 128, 0);
const QColor kMemberColour(0, 0, 192);

} // namespace

std::vector<DateTick> dateAxisTicks(const QDate& first, const QDate& last) {
    std::vector<DateTick> ticks;
    if (!first.isValid() || !last.isValid() || last < first)
        return ticks;
    const qint64 days = first.daysTo(last) + 1;
    const QString dayFormat = QStringLiteral("dd/MM");
    if (days <= kWeeklyDays) {
        const int step = days <= kDailyDays ? 1 : 7;
        for (QDate day = first; day <= last; day = day.addDays(step))
            ticks.push_back({day, day.toString(dayFormat)});
        return ticks;
    }
    const QLocale french(QLocale::French, QLocale::France);
    QDate month(first.year(), first.month(), 1);
    if (month < first)
        month = month.addMonths(1);
    for (; month <= last; month = month.addMonths(1))
        ticks.push_back({month, french.toString(month, QStringLiteral("MMM yyyy"))});
    return ticks;
}

std::vector<MemberGain> memberGainsPerDay(const std::vector<QDate>& days,
                                          const std::vector<MemberDay>& member) {
    std::map<QDate, qint64> points;
    for (const MemberDay& day : member)
        if (day.points)
            points.emplace(day.day, *day.points);
    std::vector<MemberGain> gains;
    for (size_t i = 1; i < days.size(); ++i) {
        const auto today = points.find(days[i]);
        const auto before = points.find(days[i - 1]);
        qint64 gained = 0;
        if (today != points.end() && before != points.end() &&
            !__builtin_sub_overflow(today->second, before->second, &gained))
            gains.push_back({days[i], gained});
    }
    return gains;
}

bool historyChartHasPoints(const std::vector<TeamDay>& team, const std::vector<MemberDay>& member) {
    const bool teamPoints = std::any_of(team.begin(), team.end(),
                                        [](const TeamDay& day) { return day.gained.has_value(); });
    const bool memberPoints = std::any_of(
        member.begin(), member.end(), [](const MemberDay& day) { return day.points.has_value(); });
    return teamPoints || memberPoints;
}

QChart* historyChart(const std::vector<TeamDay>& team, const QString& plieur,
                     const std::vector<MemberDay>& member) {
    QFont small;
    QChart* chart = newDayChart(small);

    std::vector<QDate> days;
    days.reserve(team.size());
    for (const TeamDay& day : team)
        days.push_back(day.day);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    const QDate first = days.empty() ? QDate() : days.front();
    const QDate last = days.empty() ? QDate() : days.back();
    // Days are whole steps along the axis, counted from the first day of the history.
    const auto xOf = [&first](const QDate& day) { return qreal(first.daysTo(day)); };

    ValueRange gained;
    QLineSeries* teamLine = chartLine(QStringLiteral("Points gagnés par l'équipe"), kTeamColour);
    for (const TeamDay& day : team) {
        if (!day.gained)
            continue;
        teamLine->append(xOf(day.day), qreal(*day.gained));
        gained.add(*day.gained);
    }
    ValueRange memberRange;
    QLineSeries* memberLine = nullptr;
    if (!plieur.isEmpty()) {
        // The legend draws its text as HTML: a name stays text, on one line.
        memberLine =
            chartLine(QStringLiteral("Points gagnés par %1").arg(oneLine(plieur).toHtmlEscaped()),
                      kMemberColour);
        for (const MemberGain& day : memberGainsPerDay(days, member)) {
            memberLine->append(xOf(day.day), qreal(day.gained));
            memberRange.add(day.gained);
        }
    }

    // Under the pointer: the day and the points gained that day.
    const PointText pointText = [first](double x, double y) {
        return QStringLiteral("%1 : %2 points")
            .arg(first.addDays(qint64(std::llround(x))).toString(QStringLiteral("dd/MM/yyyy")),
                 frenchDigits(qint64(std::llround(y))));
    };
    showPointsUnderPointer(teamLine, pointText);
    if (memberLine)
        showPointsUnderPointer(memberLine, pointText);

    auto* dates = new QCategoryAxis;
    dates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dates->setLabelsFont(small);
    dates->setTruncateLabels(false);
    dates->setGridLineVisible(false);
    for (const DateTick& tick : dateAxisTicks(first, last))
        dates->append(tick.label, xOf(tick.day));
    // Half a day either side, so that the first and the last points are not on the frame.
    const qreal span = first.isValid() ? xOf(last) : 0;
    dates->setRange(-0.5, span + 0.5);
    chart->addAxis(dates, Qt::AlignBottom);

    chart->addSeries(teamLine);
    teamLine->attachAxis(dates);
    QCategoryAxis* gains =
        frenchValueAxis(gained.empty() ? 0 : gained.low, gained.empty() ? 0 : gained.high, small);
    gains->setLabelsColor(kTeamColour);
    chart->addAxis(gains, Qt::AlignLeft);
    teamLine->attachAxis(gains);

    if (memberLine) {
        chart->addSeries(memberLine);
        memberLine->attachAxis(dates);
        QCategoryAxis* memberAxis =
            frenchValueAxis(memberRange.empty() ? 0 : memberRange.low,
                            memberRange.empty() ? 0 : memberRange.high, small);
        memberAxis->setLabelsColor(kMemberColour);
        memberAxis->setGridLineVisible(false);
        chart->addAxis(memberAxis, Qt::AlignRight);
        memberLine->attachAxis(memberAxis);
    }
    return chart;
}

} // namespace vemo
