/*
 * Turns a score or rank and a date into a sentence saying what it takes to get there. The edit
 * signals and setSubject() all lead to update(), which reads the widgets and m_subject afresh and
 * writes the answer straight to the label. No result is stored elsewhere, so a change of subject
 * keeps the goal typed and only works it out again.
 */
#include "teams/gui/frm_objectif.h"

#include "app_version.h"
#include "common/french_digits.h"
#include "common/one_line.h"
#include "common/whole_number.h"
#include "teams/goal_planner.h"
#include "ui_frm_objectif.h"
#include "widgets/design_font.h"
#include "widgets/escape_closes.h"
#include "widgets/window_place.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

namespace vemo {

namespace {

const QString kWindowName = QStringLiteral("frm_objectif");
// The date proposed at first: a month ahead.
constexpr int kDaysAhead = 30;

} // namespace

FrmObjectif::FrmObjectif(GoalSubject subject, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::FrmObjectif>()) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    setWindowTitle(QStringLiteral("Objectif") + kVersionSuffix);
    restoreWindowPlace(this, kWindowName);
    closeOnEscape(this);
    connect(m_ui->txt_objectif, &QLineEdit::textChanged, this, &FrmObjectif::update);
    connect(m_ui->date_objectif, &QDateEdit::dateChanged, this, &FrmObjectif::update);
    connect(m_ui->opt_points, &QRadioButton::toggled, this, &FrmObjectif::update);
    connect(m_ui->bt_fermer, &QPushButton::clicked, this, &QWidget::close);
    // Read from subject before the move below empties it. The date is proposed only here, so a
    // later setSubject() leaves the user's choice alone unless it falls before the new minimum.
    m_ui->date_objectif->setDate(subject.latest.isValid()
                                     ? subject.latest.addDays(kDaysAhead)
                                     : QDate::currentDate().addDays(kDaysAhead));
    setSubject(std::move(subject));
}

FrmObjectif::~FrmObjectif() {
    saveWindowPlace(this, kWindowName);
}

void FrmObjectif::setSubject(GoalSubject subject) {
    m_subject = std::move(subject);
    const bool team = m_subject.teams.has_value();
    m_ui->opt_rang->setVisible(team);
    // Otherwise a rank chosen for the previous subject would stay checked behind a hidden button.
    if (!team)
        m_ui->opt_points->setChecked(true);
    // The goal has to fall after the latest day. QDateEdit moves an earlier date up to this
    // minimum.
    if (m_subject.latest.isValid())
        m_ui->date_objectif->setMinimumDate(m_subject.latest.addDays(1));
    m_ui->lbl_objectif_sujet->setText(
        m_subject.latest.isValid()
            ? QStringLiteral("Objectif de %1 : %2 points, PPD 7 j %3, le %4")
                  .arg(oneLine(m_subject.who), frenchDigits(m_subject.points),
                       m_subject.ppd7 ? frenchDigits(*m_subject.ppd7) : QStringLiteral("—"),
                       m_subject.latest.toString(QStringLiteral("dd/MM/yyyy")))
            : QStringLiteral("Rien à viser : l'historique n'a pas encore de jour."));
    update();
}

QString FrmObjectif::resultText() const {
    return m_ui->lbl_resultat->text();
}

// Hides QWidget::update(): within this class the name means working out the result, not
// repainting.
void FrmObjectif::update() {
    const QString typed = m_ui->txt_objectif->text().trimmed();
    if (!m_subject.latest.isValid() || typed.isEmpty()) {
        m_ui->lbl_resultat->setText(QString());
        return;
    }
    // The limit is a quarter of the qint64 range, so the cast to qint64 below keeps the value.
    // Zero is refused too, being neither a rank nor a score to reach.
    const std::optional<quint64> value =
        parseCount(typed, quint64(std::numeric_limits<qint64>::max() / 4));
    if (!value || *value == 0) {
        m_ui->lbl_resultat->setText(QStringLiteral("« %1 » n'est pas un objectif : un nombre "
                                                   "entier à partir de 1, sans espace, est "
                                                   "attendu.")
                                        .arg(typed));
        return;
    }
    // Tests teams first, because the rank branch dereferences it.
    const bool rank = m_subject.teams && m_ui->opt_rang->isChecked();
    const Goal goal{rank ? Goal::Kind::Rank : Goal::Kind::Points, qint64(*value),
                    m_ui->date_objectif->date()};
    const GoalOutcome outcome =
        rank ? rankGoal(*m_subject.teams, goal)
             : pointsGoal(m_subject.points, m_subject.ppd7, m_subject.latest, goal);
    m_ui->lbl_resultat->setText(goalText(outcome));
}

} // namespace vemo
