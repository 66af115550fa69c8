#pragma once

#include "store/active_members.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class FrmPlieurs;
}

namespace vemo {

class Database;
class MainWindowLink;
class Grid;

// The register window: the register, the active-member list and the names the last
// import did not find, with the boxes to register, rename or remove a member and to look an
// active member up.
class FrmPlieurs : public QWidget {
    Q_OBJECT
public:
    FrmPlieurs(Database& db, MainWindowLink& main);
    ~FrmPlieurs() override;

    // The row of the missing grid last clicked (its name not changed since), or 0.
    int chosenMissingRow() const;
    // After an import: the names the new day's list did not find.
    void showNewDay();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // frm_plieurs.cpp: the load sequence and the commands.
    void setUpGrids();
    void proposeNextNumber();
    void showCounts();
    void updateCommands();

    // frm_plieurs_lists.cpp: the three lists.
    void fillMissing();

    // "Afficher tout"
    void loadRegister();
    void loadActiveMembers();

    // Copy a picked row into the boxes.
    void plieursRowPicked(int row);
    void actifsRowPicked(int row);
    void missingRowPicked(int row);
    void nameEdited(const QString& text);
    void forgetChosenMissing();
    // Shows only the rows of the register or missing grid whose name holds the search box's
    // text, letter case and accents aside.
    void filterRegister();
    void filterMissing();

    // frm_plieurs_actions.cpp: what the buttons write.
    void addMember();
    void showResolved(const QStringList& names, const QString& number, qint64 namesNotFound);
    void appendRegistered(const QString& key, const QString& name);
    void showActive(const ActiveMember& member);
    void searchActive();
    void updateActive();
    // "Renommer" and "Supprimer": corrections of a registered number.
    void renameMember();
    void removeMember();
    void showRenamed(qint64 numero, const QString& name);
    void showRemoved(qint64 numero);

    Database& m_db;
    MainWindowLink& m_main;
    std::unique_ptr<Ui::FrmPlieurs> m_ui;
    // The order "Afficher tout" lists the active members in: the stored order, or by number
    // once a search or an update has looked a number up.
    ActiveOrder m_actifsOrder = ActiveOrder::Storage;
    // The name of the chosen missing row, while the name box still holds it.
    std::optional<QString> m_chosenName;
    // The number of the active member the boxes show (a row picked or a search), the one
    // "Mise à jour" writes to.
    std::optional<qint64> m_shownRef;
};

} // namespace vemo
