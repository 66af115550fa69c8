#pragma once

#include "teams/team_figures.h"

#include <QDate>
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class FrmObjectif;
}

namespace vemo {

// Who a goal is for, on the latest day: a member (points only) or the team among all teams.
struct GoalSubject {
    QString who; // "l'équipe 1000 (Notre équipe)", a member's name
    qint64 points = 0;
    std::optional<qint64> ppd7;
    QDate latest;
    std::optional<LatestTeamLines> teams; // set for the team: a rank may be asked
};

// « Objectif »: a score, or a rank among all teams, by a date, and the points a day it takes,
// worked out as it is typed.
class FrmObjectif : public QWidget {
    Q_OBJECT
public:
    FrmObjectif(GoalSubject subject, QWidget* parent);
    ~FrmObjectif() override;

    // Another member, or the same after an import: the goal typed stays.
    void setSubject(GoalSubject subject);
    QString resultText() const;

private:
    void update();

    std::unique_ptr<Ui::FrmObjectif> m_ui;
    GoalSubject m_subject;
};

} // namespace vemo
