#include "register/gui/frm_plieurs.h"

#include "app_version.h"
#include "grid/grid.h"
#include "grid/grid_heading.h"
#include "grid/ranking_columns.h"
#include "register/member_actions.h"
#include "store/active_members.h"
#include "store/member_register.h"
#include "store/store_error.h"
#include "ui_frm_plieurs.h"
#include "widgets/busy_state.h"
#include "widgets/design_font.h"
#include "widgets/main_window_link.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QKeyEvent>

// The window itself: its load sequence, its commands and its keys. The three lists are
// filled and picked from in frm_plieurs_lists.cpp, the registration and the active flags
// written in frm_plieurs_actions.cpp.

namespace vemo {

FrmPlieurs::FrmPlieurs(Database& db, MainWindowLink& main)
    : QWidget(main.mainWidget(), Qt::Window), m_db(db), m_main(main),
      m_ui(std::make_unique<Ui::FrmPlieurs>()) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    restoreWindowPlace(this, QStringLiteral("frm_plieurs"));

    connect(m_ui->bt_all_qv, &QPushButton::clicked, this, [this] {
        raise();
        loadRegister();
    });
    connect(m_ui->bbt_all_actifs, &QPushButton::clicked, this, [this] {
        loadActiveMembers();
        raise();
    });
    connect(m_ui->bt_add_qv_ref, &QPushButton::clicked, this, &FrmPlieurs::addMember);
    connect(m_ui->bt_search, &QPushButton::clicked, this, &FrmPlieurs::searchActive);
    connect(m_ui->bt_maj_actifs, &QPushButton::clicked, this, &FrmPlieurs::updateActive);
    connect(m_ui->bt_renommer, &QPushButton::clicked, this, &FrmPlieurs::renameMember);
    connect(m_ui->bt_supprimer, &QPushButton::clicked, this, &FrmPlieurs::removeMember);
    connect(m_ui->txt_recherche_plieurs, &QLineEdit::textChanged, this,
            &FrmPlieurs::filterRegister);
    connect(m_ui->txt_recherche_missing, &QLineEdit::textChanged, this, &FrmPlieurs::filterMissing);
    connect(m_ui->grille_plieurs, &Grid::cellClicked, this,
            [this](int row, int) { plieursRowPicked(row); });
    connect(m_ui->grille_actifs, &Grid::cellClicked, this,
            [this](int row, int) { actifsRowPicked(row); });
    connect(m_ui->grille_missing, &Grid::cellClicked, this,
            [this](int row, int) { missingRowPicked(row); });
    connect(m_ui->Plieur_qv, &QLineEdit::textChanged, this, &FrmPlieurs::nameEdited);
    connect(&BusyState::instance(), &BusyState::busyChanged, this, &FrmPlieurs::updateCommands);
    updateCommands();

    // The load sequence.
    setWindowTitle(windowTitle() + kVersionSuffix);
    setUpGrids();
    try {
        proposeNextNumber();
        fillMissing();
        showCounts();
    } catch (const StoreError& error) {
        showMessage(this, error.describe(), MessageIcon::Error);
    }
}

FrmPlieurs::~FrmPlieurs() {
    saveWindowPlace(this, QStringLiteral("frm_plieurs"));
}

void FrmPlieurs::showNewDay() {
    forgetChosenMissing();
    m_ui->grille_missing->clearTexts();
    setUpGrids();
    try {
        fillMissing();
        showCounts();
    } catch (const StoreError& error) {
        showMessage(this, error.describe(), MessageIcon::Error);
    }
}

void FrmPlieurs::setUpGrids() {
    headGrid(*m_ui->grille_plieurs, {{"QV-ref", 700}, {"Plieur", 3000}});
    headGrid(*m_ui->grille_actifs,
             {{"QV-ref°", 700}, {"7 j", 500, true}, {"365 j", 500, true}, {"Plieur", 3000}});
    headGrid(*m_ui->grille_missing, {{"Folder", 700, false, {widestPosition()}}, {"Plieur", 3000}});
}

void FrmPlieurs::proposeNextNumber() {
    // Left empty when every number is taken.
    const std::optional<qint32> next = proposedMemberNumber(m_db);
    m_ui->qv_ref_list->setText(next ? QString::number(*next) : QString());
}

void FrmPlieurs::showCounts() {
    m_ui->nb_plieurs->setText(QString::number(countMembers(m_db)));
    m_ui->nb_actifs->setText(QString::number(countActiveMembers(m_db)));
    m_ui->nb_missing->setText(QString::number(countMissingNames(m_db)));
}

void FrmPlieurs::updateCommands() {
    // Another fill, or a write to the tables being read, waits for the work in progress.
    const bool idle = !BusyState::instance().busy();
    m_ui->bt_all_qv->setEnabled(idle);
    m_ui->bbt_all_actifs->setEnabled(idle);
    m_ui->bt_add_qv_ref->setEnabled(idle);
    m_ui->bt_maj_actifs->setEnabled(idle);
    m_ui->bt_renommer->setEnabled(idle);
    m_ui->bt_supprimer->setEnabled(idle);
}

void FrmPlieurs::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button that has the focus, "Rechercher" in the active-member boxes,
    // or else "Ajouter".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focus = focusWidget();
        // A search filters as it is typed: Enter there registers nothing.
        if (focus == m_ui->txt_recherche_plieurs || focus == m_ui->txt_recherche_missing)
            return;
        if (auto* button = qobject_cast<QPushButton*>(focus))
            button->click();
        else if (focus == m_ui->qv_ref_actifs || focus == m_ui->plieurs_actifs)
            m_ui->bt_search->click();
        else
            m_ui->bt_add_qv_ref->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vemo
