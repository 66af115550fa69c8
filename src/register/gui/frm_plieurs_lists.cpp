#include "register/gui/frm_plieurs.h"
#include "register/gui/member_grid_columns.h"

#include "common/search_fold.h"
#include "grid/grid.h"
#include "grid/grid_heading.h"
#include "register/member_actions.h"
#include "store/active_members.h"
#include "store/member_register.h"
#include "store/missing_names.h"
#include "store/store_error.h"
#include "ui_frm_plieurs.h"
#include "widgets/busy_state.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <vector>

// The register window's three lists: the register, the active members and the names the last
// import did not find; filled, and copied into the boxes when a row is picked.

namespace vemo {

using namespace member_grids;

namespace {

// Hides the rows whose name does not hold the typed text; an empty search shows every row.
void filterRows(Grid& grid, int nameCol, const QString& typed) {
    const QString search = searchFold(typed.trimmed());
    for (int r = 1; r < grid.rows(); ++r) {
        const QString name = grid.textAt(r, nameCol);
        const bool shown = search.isEmpty() || (!name.isEmpty() && searchMatches(name, search));
        if (grid.isRowHidden(r - 1) == shown)
            grid.setRowHidden(r - 1, !shown);
    }
}

// Back to the opening state: the header row and two empty rows.
void resetGrid(Grid& grid) {
    grid.setRows(1);
    grid.setRows(3);
}

// Fills a grid from row 1 with count rows, slice by slice: two empty rows stay below the last
// row written and the newest rows are in view, as the window repaints between slices. Ends
// with the header and exactly count rows. Returns false when the window went away meanwhile.
bool fillInSlices(QWidget* window, Grid& grid, int count,
                  const std::function<QString(int i, int col)>& text,
                  std::initializer_list<int> centeredCols = {}) {
    const QPointer<QWidget> alive(window);
    int written = 0;
    while (written < count) {
        const int slice = std::min(kSlice, count - written);
        grid.setRows(1 + written + slice + 2);
        const int first = written;
        grid.fillRows(1 + written, slice, [&](int i, int col) { return text(first + i, col); });
        for (int col : centeredCols)
            for (int i = 0; i < slice; ++i)
                grid.setCenteredAt(1 + written + i, col);
        written += slice;
        grid.setTopRow(grid.rows() - 1);
        QApplication::processEvents();
        if (!alive)
            return false;
    }
    grid.setRows(1 + count);
    return true;
}

} // namespace

void FrmPlieurs::fillMissing() {
    const std::vector<MissingRecord> names = readMissingNames(m_db);
    Grid& grid = *m_ui->grille_missing;
    grid.fillRows(1, int(names.size()), [&names](int i, int col) {
        const MissingRecord& record = names[size_t(i)];
        return col == kMissingName ? record.plieur : QString::number(record.folding);
    });
    // Not trimmed: the two empty rows stay below the last name.
    grid.setRows(1 + int(names.size()) + 2);
    filterMissing();
}

void FrmPlieurs::loadRegister() {
    if (BusyState::instance().busy())
        return;
    BusyScope busy;
    Grid& grid = *m_ui->grille_plieurs;
    resetGrid(grid);
    try {
        const std::vector<MemberRecord> members = readMembersByNumber(m_db);
        const bool done = fillInSlices(this, grid, int(members.size()), [&members](int i, int col) {
            const MemberRecord& member = members[size_t(i)];
            return col == kPlieursName ? member.plieur : QString::number(member.numero);
        });
        if (!done)
            return;
    } catch (const StoreError& error) {
        showMessage(this, error.describe());
        return;
    }
    filterRegister();
    // The end of the list, the highest numbers, in view.
    grid.setTopRow(grid.rows() - 1);
}

void FrmPlieurs::loadActiveMembers() {
    if (BusyState::instance().busy())
        return;
    BusyScope busy;
    Grid& grid = *m_ui->grille_actifs;
    resetGrid(grid);
    try {
        const std::vector<ActiveMember> members = readActiveMembers(m_db, m_actifsOrder);
        const bool done = fillInSlices(this, grid, int(members.size()),
                                       [&members](int i, int col) {
                                           const ActiveMember& member = members[size_t(i)];
                                           switch (col) {
                                           case kActifsNumber:
                                               return QString::number(member.ref);
                                           case kActifsActif:
                                               return yesNo(member.actif);
                                           case kActifsSemaine:
                                               return yesNo(member.semaine);
                                           default:
                                               return member.plieur;
                                           }
                                       },
                                       {kActifsActif, kActifsSemaine});
        if (!done)
            return;
    } catch (const StoreError& error) {
        showMessage(this, error.describe());
        return;
    }
    grid.setTopRow(1);
}

void FrmPlieurs::plieursRowPicked(int row) {
    const Grid& grid = *m_ui->grille_plieurs;
    const QString number = grid.textAt(row, kPlieursNumber);
    if (number.isEmpty())
        return;
    m_ui->qv_ref_list->setText(number);
    m_ui->Plieur_qv->setText(grid.textAt(row, kPlieursName));
}

void FrmPlieurs::actifsRowPicked(int row) {
    const Grid& grid = *m_ui->grille_actifs;
    m_ui->qv_ref_actifs->setText(grid.textAt(row, kActifsNumber));
    m_ui->plieurs_actifs->setText(grid.textAt(row, kActifsName));
    m_shownRef = parseRegisterNumber(grid.textAt(row, kActifsNumber));
    if (grid.textAt(row, kActifsActif) == kYes)
        m_ui->opt_actif->setChecked(true);
    else
        m_ui->opt_inactif->setChecked(true);
    if (grid.textAt(row, kActifsSemaine) == kYes)
        m_ui->opt_7->setChecked(true);
    else
        m_ui->opt_365->setChecked(true);
}

void FrmPlieurs::missingRowPicked(int row) {
    Grid& grid = *m_ui->grille_missing;
    const QString name = grid.textAt(row, kMissingName);
    m_ui->Plieur_qv->setText(name);
    // The number box keeps the proposal, or what the user typed.
    grid.setTag(row);
    m_chosenName = name;
}

void FrmPlieurs::nameEdited(const QString& text) {
    if (m_chosenName && text != *m_chosenName)
        forgetChosenMissing();
}

void FrmPlieurs::forgetChosenMissing() {
    m_chosenName.reset();
    m_ui->grille_missing->setTag(0);
}

void FrmPlieurs::filterRegister() {
    filterRows(*m_ui->grille_plieurs, kPlieursName, m_ui->txt_recherche_plieurs->text());
}

void FrmPlieurs::filterMissing() {
    filterRows(*m_ui->grille_missing, kMissingName, m_ui->txt_recherche_missing->text());
}

int FrmPlieurs::chosenMissingRow() const {
    return m_ui->grille_missing->tag();
}

} // namespace vemo
