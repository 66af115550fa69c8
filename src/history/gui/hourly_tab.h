#pragma once

#include "history/hourly_gains.h"

#include <QString>
#include <vector>

class QChartView;
class QLabel;

namespace vemo {

// The "Heure par heure" tab of the history window: the team's points gained per update over
// the last hours, and the chosen member's below; a sentence instead when there is nothing.
class HourlyTab {
public:
    HourlyTab(QChartView* team, QChartView* member, QLabel* empty);
    void show(const std::vector<HourlyGain>& team, const QString& plieur,
              const std::vector<HourlyGain>& member);

private:
    QChartView* m_team;
    QChartView* m_member;
    QLabel* m_empty;
};

} // namespace vemo
