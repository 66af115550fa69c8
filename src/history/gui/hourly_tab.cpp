/*
 * Shows or hides the tab's two charts, built afresh whenever show() draws them. The team's and the
 * member's are decided apart, each by whether it has a bar, while the sentence depends on the team
 * alone. A view with nothing to draw is hidden and keeps its former chart until a new one replaces
 * it. The widgets come from outside and are kept by pointer, so they must stay valid while the tab
 * is used.
 */
#include "history/gui/hourly_tab.h"

#include "common/one_line.h"
#include "history/gui/hourly_chart.h"

#include <QChart>
#include <QChartView>
#include <QLabel>

namespace vemo {

namespace {

const QColor kTeamColour(0, 128, 0);
const QColor kMemberColour(0, 0, 192);

void setChart(QChartView* view, QChart* chart) {
    // The view does not delete the chart it gives up: it is fetched first, and deleted once the
    // view has let go of it.
    QChart* previous = view->chart();
    view->setChart(chart);
    delete previous;
}

} // namespace

HourlyTab::HourlyTab(QChartView* team, QChartView* member, QLabel* empty)
    : m_team(team), m_member(member), m_empty(empty) {
    m_team->setRenderHint(QPainter::Antialiasing);
    m_member->setRenderHint(QPainter::Antialiasing);
}

void HourlyTab::show(const std::vector<HourlyGain>& team, const QString& plieur,
                     const std::vector<HourlyGain>& member) {
    const bool teamDrawn = hourlyChartHasBars(team);
    // An empty plieur means no member is chosen, whatever the member's list holds.
    const bool memberDrawn = !plieur.isEmpty() && hourlyChartHasBars(member);
    if (team.empty())
        m_empty->setText(QStringLiteral("Aucun relevé horaire dans l'historique : seuls les "
                                        "résumés officiels, datés à l'heure, en donnent un."));
    else
        m_empty->setText(QStringLiteral("Rien à tracer : un seul relevé dans les %1 dernières "
                                        "heures.")
                             .arg(kHourlyHours));
    // The one leaving goes first, as in the other tab.
    if (!teamDrawn)
        m_team->setVisible(false);
    if (!memberDrawn)
        m_member->setVisible(false);
    m_empty->setVisible(!teamDrawn);
    if (teamDrawn) {
        setChart(m_team, hourlyChart(team,
                                     QStringLiteral("Points gagnés par l'équipe, relevé par "
                                                    "relevé (%1 h)")
                                         .arg(kHourlyHours),
                                     kTeamColour));
        m_team->setVisible(true);
    }
    if (memberDrawn) {
        // The title draws its text as HTML: a name stays text, on one line.
        setChart(m_member, hourlyChart(member,
                                       QStringLiteral("Points gagnés par %1, relevé par relevé")
                                           .arg(oneLine(plieur).toHtmlEscaped()),
                                       kMemberColour));
        m_member->setVisible(true);
    }
}

} // namespace vemo
