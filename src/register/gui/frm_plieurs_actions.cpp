#include "register/gui/frm_plieurs.h"
#include "register/gui/member_grid_columns.h"

#include "grid/grid.h"
#include "grid/ranking_columns.h"
#include "register/member_actions.h"
#include "store/active_members.h"
#include "store/engine_advice.h"
#include "store/member_register.h"
#include "store/store_error.h"
#include "ui_frm_plieurs.h"
#include "widgets/busy_state.h"
#include "widgets/main_window_link.h"
#include "widgets/message_box.h"

#include <algorithm>
#include <climits>
#include <utility>

// The register window's actions: registering a member (and resolving its name in the main
// window), looking an active member up and writing its flags.

namespace vemo {

using namespace member_grids;

namespace {

QString shownMemberMismatch(const QString& typedKey, const QString& shownName) {
    return QStringLiteral("La clé ") + typedKey +
           QStringLiteral(" n'est pas celle du plieur affiché, ") + shownName +
           QStringLiteral(". Cliquer sur « Rechercher » avant la mise à jour.");
}

// The number box and the name box checked as "Ajouter" checks them; the number, or none
// after a message.
std::optional<qint32> typedNumber(QWidget* window, const QString& key) {
    if (key.trimmed().isEmpty()) {
        showMessage(window, QStringLiteral("Clé non renseignée."), MessageIcon::Warning);
        return std::nullopt;
    }
    const std::optional<qint32> number = parseRegisterNumber(key);
    if (!number)
        showMessage(window, QStringLiteral("Clé non numérique."), MessageIcon::Warning);
    return number;
}

// The row a newly registered number takes in a grid: the first empty row below the last one
// written (the two empty rows of a list not filled yet are not kept above it), or, given its
// number, before the first row of a larger number. The grid has an empty row there on return.
int placeForNewRow(Grid& grid, int numberCol, std::optional<qint32> number) {
    int filled = grid.rows() - 1;
    while (filled >= 1 && grid.textAt(filled, numberCol).isEmpty())
        --filled;
    grid.setRows(filled + 1);
    int row = filled + 1;
    if (number) {
        while (row > 1) {
            const std::optional<qint32> above =
                parseRegisterNumber(grid.textAt(row - 1, numberCol));
            if (!above || *above <= *number)
                break;
            --row;
        }
    }
    grid.insertRow(row);
    return row;
}

bool typedNameFits(QWidget* window, const QString& name) {
    if (name.trimmed().isEmpty()) {
        showMessage(window, QStringLiteral("Plieur non renseigné."), MessageIcon::Warning);
        return false;
    }
    if (const QString tooLong = memberNameTooLong(name); !tooLong.isEmpty()) {
        showMessage(window, tooLong, MessageIcon::Warning);
        return false;
    }
    return true;
}

} // namespace

void FrmPlieurs::addMember() {
    if (BusyState::instance().busy())
        return;
    const QString key = m_ui->qv_ref_list->text();
    const QString name = m_ui->Plieur_qv->text();
    const std::optional<qint32> number = typedNumber(this, key);
    if (!number || !typedNameFits(this, name))
        return;

    RegistrationResult result;
    try {
        result = registerMember(m_db, NewMember{*number, name, m_chosenName});
    } catch (const StoreError& error) {
        showMessage(this, describeWithAdvice(error), MessageIcon::Error);
        return;
    }
    using Outcome = RegistrationResult::Outcome;
    if (const QString refusal = registrationRefusal(result, key, name); !refusal.isEmpty()) {
        // A name no longer where the window showed it is an error; the rest is refused input.
        const bool lost =
            result.outcome == Outcome::NotInToday || result.outcome == Outcome::NotInMissing;
        showMessage(this, refusal, lost ? MessageIcon::Error : MessageIcon::Warning);
        return;
    }

    showResolved(result.resolvedNames, QString::number(*number), result.namesNotFound);
    // An attached name went to a member both grids may show already.
    if (result.outcome == Outcome::Registered)
        appendRegistered(key, name);
    m_ui->nb_plieurs->setText(QString::number(result.members));
    m_ui->nb_actifs->setText(QString::number(result.activeMembers));
    m_ui->nb_missing->setText(QString::number(result.missingNames));
    m_ui->Plieur_qv->clear();
    // The next "Ajouter" starts from the next free number, as the window's opening does.
    try {
        proposeNextNumber();
    } catch (const StoreError& error) {
        m_ui->qv_ref_list->clear();
        showMessage(this, error.describe(), MessageIcon::Error);
    }
}

void FrmPlieurs::showResolved(const QStringList& names, const QString& number,
                              qint64 namesNotFound) {
    if (names.isEmpty())
        return;
    Grid& jour = *m_main.gridJour();
    for (int r = 1; r < jour.rows(); ++r)
        if (names.contains(jour.textAt(r, RankingColumn::Plieur)))
            jour.setTextAt(r, RankingColumn::QvRef, number);
    m_main.setNotFoundCount(int(std::min<qint64>(namesNotFound, INT_MAX)));

    Grid& missing = *m_ui->grille_missing;
    for (int r = missing.rows() - 1; r >= 1; --r)
        if (names.contains(missing.textAt(r, kMissingName)))
            missing.removeRow(r);
    // The chosen row was one of them, or has moved up.
    forgetChosenMissing();
}

void FrmPlieurs::appendRegistered(const QString& key, const QString& name) {
    const std::optional<qint32> number = parseRegisterNumber(key);
    // The register is listed by number: the new row goes where its number puts it.
    Grid& plieurs = *m_ui->grille_plieurs;
    const int plieursRow = placeForNewRow(plieurs, kPlieursNumber, number);
    plieurs.setTextAt(plieursRow, kPlieursNumber, key);
    plieurs.setTextAt(plieursRow, kPlieursName, name);
    plieurs.scrollTo(plieurs.model()->index(plieursRow - 1, 0));

    // The new active record is the last stored: the list goes back to the stored order.
    Grid& actifs = *m_ui->grille_actifs;
    const int actifsRow = placeForNewRow(actifs, kActifsNumber, std::nullopt);
    actifs.setTextAt(actifsRow, kActifsNumber, key);
    actifs.setTextAt(actifsRow, kActifsActif, kYes);
    actifs.setCenteredAt(actifsRow, kActifsActif);
    actifs.setTextAt(actifsRow, kActifsSemaine, kYes);
    actifs.setCenteredAt(actifsRow, kActifsSemaine);
    actifs.setTextAt(actifsRow, kActifsName, name);
    actifs.scrollTo(actifs.model()->index(actifsRow - 1, 0));
    m_actifsOrder = ActiveOrder::Storage;
    filterRegister();
}

void FrmPlieurs::renameMember() {
    if (BusyState::instance().busy())
        return;
    const QString key = m_ui->qv_ref_list->text();
    const QString name = m_ui->Plieur_qv->text();
    const std::optional<qint32> number = typedNumber(this, key);
    if (!number || !typedNameFits(this, name))
        return;
    RenameResult result;
    try {
        result = vemo::renameMember(m_db, *number, name);
    } catch (const StoreError& error) {
        showMessage(this, describeWithAdvice(error), MessageIcon::Error);
        return;
    }
    if (const QString refusal = renameRefusal(result, key, name); !refusal.isEmpty()) {
        showMessage(this, refusal, MessageIcon::Warning);
        return;
    }
    showRenamed(*number, name);
    showResolved(result.resolvedNames, QString::number(*number), result.namesNotFound);
    m_ui->nb_missing->setText(QString::number(result.missingNames));
}

void FrmPlieurs::showRenamed(qint64 numero, const QString& name) {
    Grid& plieurs = *m_ui->grille_plieurs;
    for (int r = 1; r < plieurs.rows(); ++r)
        if (parseRegisterNumber(plieurs.textAt(r, kPlieursNumber)) == numero)
            plieurs.setTextAt(r, kPlieursName, name);
    Grid& actifs = *m_ui->grille_actifs;
    for (int r = 1; r < actifs.rows(); ++r)
        if (parseRegisterNumber(actifs.textAt(r, kActifsNumber)) == numero)
            actifs.setTextAt(r, kActifsName, name);
    if (m_shownRef == numero)
        m_ui->plieurs_actifs->setText(name);
    filterRegister();
}

void FrmPlieurs::removeMember() {
    if (BusyState::instance().busy())
        return;
    const QString key = m_ui->qv_ref_list->text();
    const std::optional<qint32> number = typedNumber(this, key);
    if (!number)
        return;
    DeletionResult result;
    try {
        const std::optional<MemberRecord> member = findMemberByNumber(m_db, *number);
        if (!member) {
            showMessage(this, QStringLiteral("La clé ") + key + QStringLiteral(" n'existe pas."),
                        MessageIcon::Warning);
            return;
        }
        const QString question =
            QStringLiteral("Supprimer la clé %1 (%2) du registre et de la liste des actifs ? "
                           "À la prochaine mise à jour, ses noms seront de nouveau parmi les "
                           "plieurs absents de QV-ref.")
                .arg(QString::number(*number), member->plieur);
        if (!askYesNo(this, question, YesNoDefault::No))
            return;
        result = deleteMember(m_db, *number);
    } catch (const StoreError& error) {
        showMessage(this, describeWithAdvice(error), MessageIcon::Error);
        return;
    }
    if (!result.deleted) {
        showMessage(this, QStringLiteral("La clé ") + key + QStringLiteral(" n'existe pas."),
                    MessageIcon::Warning);
        return;
    }
    showRemoved(*number);
    m_ui->nb_plieurs->setText(QString::number(result.members));
    m_ui->nb_actifs->setText(QString::number(result.activeMembers));
    m_ui->Plieur_qv->clear();
    try {
        proposeNextNumber();
    } catch (const StoreError& error) {
        showMessage(this, error.describe(), MessageIcon::Error);
    }
}

void FrmPlieurs::showRemoved(qint64 numero) {
    for (auto [grid, col] : {std::pair{m_ui->grille_plieurs, kPlieursNumber},
                             std::pair{m_ui->grille_actifs, kActifsNumber}})
        for (int r = grid->rows() - 1; r >= 1; --r)
            if (parseRegisterNumber(grid->textAt(r, col)) == numero)
                grid->removeRow(r);
    if (m_shownRef == numero) {
        m_ui->plieurs_actifs->clear();
        m_shownRef.reset();
    }
}

void FrmPlieurs::searchActive() {
    const QString key = m_ui->qv_ref_actifs->text();
    if (key.trimmed().isEmpty()) {
        showMessage(this, QStringLiteral("QV-ref non renseignée."), MessageIcon::Warning);
        return;
    }
    const std::optional<qint32> number = parseRegisterNumber(key);
    if (!number) {
        showMessage(this, QStringLiteral("QV-ref non numérique."), MessageIcon::Warning);
        return;
    }
    m_actifsOrder = ActiveOrder::ByRef;
    std::optional<ActiveMember> found;
    try {
        found = findActiveMember(m_db, *number);
    } catch (const StoreError& error) {
        showMessage(this, error.describe(), MessageIcon::Error);
        return;
    }
    if (!found) {
        showMessage(this, QStringLiteral("La clé ") + key + QStringLiteral(" n'existe pas."),
                    MessageIcon::Warning);
        return;
    }
    showActive(*found);
}

void FrmPlieurs::showActive(const ActiveMember& member) {
    // The same reading as a click on the record's grid row.
    m_ui->plieurs_actifs->setText(member.plieur);
    if (member.actif)
        m_ui->opt_actif->setChecked(true);
    else
        m_ui->opt_inactif->setChecked(true);
    if (member.semaine)
        m_ui->opt_7->setChecked(true);
    else
        m_ui->opt_365->setChecked(true);
    m_shownRef = member.ref;
}

void FrmPlieurs::updateActive() {
    if (BusyState::instance().busy())
        return;
    const QString key = m_ui->qv_ref_actifs->text();
    const std::optional<qint32> number = typedNumber(this, key);
    if (!number)
        return;
    const QString shownName = m_ui->plieurs_actifs->text();
    if (shownName.trimmed().isEmpty()) {
        showMessage(this, QStringLiteral("Plieur non renseigné."), MessageIcon::Warning);
        return;
    }
    m_actifsOrder = ActiveOrder::ByRef;
    const bool actif = m_ui->opt_actif->isChecked();
    const bool semaine = m_ui->opt_7->isChecked();
    bool stored = false;
    try {
        if (!findActiveMember(m_db, *number)) {
            showMessage(this,
                        QStringLiteral("Ref ") + key +
                            QStringLiteral(" non définie dans la liste des actifs"),
                        MessageIcon::Warning);
            return;
        }
        // The flags shown are those of the member shown: written under another number they
        // would change a member the user never saw.
        if (m_shownRef != qint64(*number)) {
            showMessage(this, shownMemberMismatch(key, shownName), MessageIcon::Warning);
            return;
        }
        stored = storeActiveFlags(m_db, *number, actif, semaine);
    } catch (const StoreError& error) {
        showMessage(this, describeWithAdvice(error), MessageIcon::Error);
        return;
    }
    if (!stored) {
        showMessage(this,
                    QStringLiteral("Ref ") + key +
                        QStringLiteral(" non définie dans la liste des actifs"),
                    MessageIcon::Warning);
        return;
    }
    // The record written is the first with that number: so is its row in the grid.
    Grid& grid = *m_ui->grille_actifs;
    for (int r = 1; r < grid.rows(); ++r) {
        if (parseRegisterNumber(grid.textAt(r, kActifsNumber)) == number) {
            grid.setTextAt(r, kActifsActif, yesNo(actif));
            grid.setTextAt(r, kActifsSemaine, yesNo(semaine));
            break;
        }
    }
}

} // namespace vemo
