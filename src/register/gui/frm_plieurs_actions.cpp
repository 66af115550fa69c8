#include "register/gui/folder_grid_columns.h"
#include "register/gui/frm_plieurs.h"

#include "grid/grid.h"
#include "grid/ranking_columns.h"
#include "register/folder_actions.h"
#include "store/active_folders.h"
#include "store/engine_advice.h"
#include "store/store_error.h"
#include "ui_frm_plieurs.h"
#include "widgets/busy_state.h"
#include "widgets/main_window_link.h"
#include "widgets/message_box.h"

#include <algorithm>
#include <climits>

// The folder window's actions: registering a folder (and resolving its name in the main
// window), looking an active folder up and writing its flags.

namespace vemo {

using namespace folder_grids;

namespace {

QString shownFolderMismatch(const QString& typedKey, const QString& shownName) {
    return QStringLiteral("La clé ") + typedKey +
           QStringLiteral(" n'est pas celle du plieur affiché, ") + shownName +
           QStringLiteral(". Cliquer sur « Rechercher » avant la mise à jour.");
}

} // namespace

void FrmPlieurs::addFolder() {
    if (BusyState::instance().busy())
        return;
    const QString key = m_ui->qv_ref_list->text();
    const QString name = m_ui->Plieur_qv->text();
    if (key.trimmed().isEmpty()) {
        showMessage(this, QStringLiteral("Clé non renseignée."), MessageIcon::Warning);
        return;
    }
    const std::optional<qint32> number = parseRegisterNumber(key);
    if (!number) {
        showMessage(this, QStringLiteral("Clé non numérique."), MessageIcon::Warning);
        return;
    }
    if (name.trimmed().isEmpty()) {
        showMessage(this, QStringLiteral("Plieur non renseigné."), MessageIcon::Warning);
        return;
    }
    if (const QString tooLong = folderNameTooLong(name); !tooLong.isEmpty()) {
        showMessage(this, tooLong, MessageIcon::Warning);
        return;
    }

    RegistrationResult result;
    try {
        result = registerFolder(m_db, NewFolder{*number, name, m_chosenName});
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
    // An attached name went to a folder both grids may show already.
    if (result.outcome == Outcome::Registered)
        appendRegistered(key, name);
    m_ui->nb_plieurs->setText(QString::number(result.folders));
    m_ui->nb_actifs->setText(QString::number(result.activeFolders));
    m_ui->nb_missing->setText(QString::number(result.missingNames));
    m_ui->qv_ref_list->clear();
    m_ui->Plieur_qv->clear();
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
    Grid& plieurs = *m_ui->grille_plieurs;
    plieurs.setTopRow(plieurs.rows() - 1);
    plieurs.setRows(plieurs.rows() + 1);
    const int plieursRow = plieurs.rows() - 1;
    plieurs.setTextAt(plieursRow, kPlieursNumber, key);
    plieurs.setTextAt(plieursRow, kPlieursName, name);
    plieurs.setTopRow(plieurs.rows() - 1);

    Grid& actifs = *m_ui->grille_actifs;
    actifs.setTopRow(actifs.rows() - 1);
    actifs.setRows(actifs.rows() + 1);
    const int actifsRow = actifs.rows() - 1;
    actifs.setTextAt(actifsRow, kActifsNumber, key);
    actifs.setTextAt(actifsRow, kActifsActif, kYes);
    actifs.setCenteredAt(actifsRow, kActifsActif);
    actifs.setTextAt(actifsRow, kActifsSemaine, kYes);
    actifs.setCenteredAt(actifsRow, kActifsSemaine);
    actifs.setTextAt(actifsRow, kActifsName, name);
    m_actifsOrder = ActiveOrder::Storage;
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
    std::optional<ActiveFolder> found;
    try {
        found = findActiveFolder(m_db, *number);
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

void FrmPlieurs::showActive(const ActiveFolder& folder) {
    // The same reading as a click on the record's grid row.
    m_ui->plieurs_actifs->setText(folder.plieur);
    if (folder.actif)
        m_ui->opt_actif->setChecked(true);
    else
        m_ui->opt_inactif->setChecked(true);
    if (folder.semaine)
        m_ui->opt_7->setChecked(true);
    else
        m_ui->opt_365->setChecked(true);
    m_shownRef = folder.ref;
}

void FrmPlieurs::updateActive() {
    if (BusyState::instance().busy())
        return;
    const QString key = m_ui->qv_ref_actifs->text();
    if (key.trimmed().isEmpty()) {
        showMessage(this, QStringLiteral("Clé non renseignée."), MessageIcon::Warning);
        return;
    }
    const std::optional<qint32> number = parseRegisterNumber(key);
    if (!number) {
        showMessage(this, QStringLiteral("Clé non numérique."), MessageIcon::Warning);
        return;
    }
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
        if (!findActiveFolder(m_db, *number)) {
            showMessage(this,
                        QStringLiteral("Ref ") + key +
                            QStringLiteral(" non définie dans la liste des actifs"),
                        MessageIcon::Warning);
            return;
        }
        // The flags shown are those of the folder shown: written under another number they
        // would change a folder the user never saw.
        if (m_shownRef != qint64(*number)) {
            showMessage(this, shownFolderMismatch(key, shownName), MessageIcon::Warning);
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
