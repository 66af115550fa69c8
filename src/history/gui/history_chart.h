#pragma once

#include "history/history_series.h"

#include <QDate>
#include <QString>
#include <vector>

class QChart;

namespace vemo {

// A label of the chart's date axis, on a day.
struct DateTick {
    QDate day;
    QString label;
    bool operator==(const DateTick& other) const {
        return day == other.day && label == other.label;
    }
};

// The labels of a date axis from first to last: every day over a month at most ("14/12"),
// then every seventh day from the first, then the first day of each month ("janv. 2026").
std::vector<DateTick> dateAxisTicks(const QDate& first, const QDate& last);

// The points a member gained on each history day that lists the member and whose previous
// history day listed the member too. days: every day of the history, in order.
struct MemberGain {
    QDate day;
    qint64 gained = 0;
};
std::vector<MemberGain> memberGainsPerDay(const std::vector<QDate>& days,
                                          const std::vector<MemberDay>& member);

// The history window's chart over a date axis: the team's points gained on each day of the
// history (left axis) and the chosen member's points gained on each day (right axis), both
// with their figures in threes. An empty plieur leaves the member's line out.
QChart* historyChart(const std::vector<TeamDay>& team, const QString& plieur,
                     const std::vector<MemberDay>& member);

// Whether that chart has a point to draw: no day gained anything to compare and no member's
// day would leave bare axes.
bool historyChartHasPoints(const std::vector<TeamDay>& team, const std::vector<MemberDay>& member);

} // namespace vemo
