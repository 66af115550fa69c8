#include "folders/gui/frm_plieurs.h"

#include "app_version.h"
#include "folders/folder_actions.h"
#include "grid/grid.h"
#include "grid/grid_heading.h"
#include "grid/ranking_columns.h"
#include "store/engine_advice.h"
#include "store/folder_register.h"
#include "store/missing_names.h"
#include "store/store_error.h"
#include "ui_frm_plieurs.h"
#include "widgets/busy_state.h"
#include "widgets/main_window_link.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <functional>
#include <vector>

namespace vemo {

namespace {

// Columns of the three grids.
constexpr int kPlieursNumber = 0;
constexpr int kPlieursName = 1;
constexpr int kActifsNumber = 0;
constexpr int kActifsActif = 1;
constexpr int kActifsSemaine = 2;
constexpr int kActifsName = 3;
constexpr int kMissingName = 1;

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

QString yesNo(bool value) {
    return value ? kYes : kNo;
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

FrmPlieurs::FrmPlieurs(Database& db, MainWindowLink& main)
    : QWidget(main.mainWidget(), Qt::Window), m_db(db), m_main(main),
      m_ui(std::make_unique<Ui::FrmPlieurs>()) {
    m_ui->setupUi(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(m_ui->bt_all_qv, &QPushButton::clicked, this, [this] {
        raise();
        chargePlieurs();
    });
    connect(m_ui->bbt_all_actifs, &QPushButton::clicked, this, [this] {
        chargeActifs();
        raise();
    });
    connect(m_ui->bt_add_qv_ref, &QPushButton::clicked, this, &FrmPlieurs::addFolder);
    connect(m_ui->bt_search, &QPushButton::clicked, this, &FrmPlieurs::searchActive);
    connect(m_ui->bt_maj_actifs, &QPushButton::clicked, this, &FrmPlieurs::updateActive);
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
    } catch (const StoreError& error) {
        showMessage(this, error.describe(), MessageIcon::Error);
    }
}

FrmPlieurs::~FrmPlieurs() = default;

void FrmPlieurs::setUpGrids() {
    headGrid(*m_ui->grille_plieurs, {{"QV-ref", 700}, {"Plieur", 3000}});
    headGrid(*m_ui->grille_actifs,
             {{"QV-ref°", 700}, {"7 j", 500, true}, {"365 j", 500, true}, {"Plieur", 3000}});
    headGrid(*m_ui->grille_missing, {{"Folder", 700}, {"Plieur", 3000}});
}

void FrmPlieurs::proposeNextNumber() {
    // The last folder stored plus one, whatever higher number lies before it.
    const std::optional<qint64> last = lastStoredFolderNumber(m_db);
    m_ui->qv_ref_list->setText(QString::number(last ? *last + 1 : 1));
}

void FrmPlieurs::fillMissing() {
    const std::vector<MissingRecord> names = readMissingNames(m_db);
    Grid& grid = *m_ui->grille_missing;
    grid.fillRows(1, int(names.size()), [&names](int i, int col) {
        const MissingRecord& record = names[size_t(i)];
        return col == kMissingName ? record.plieur : QString::number(record.folding);
    });
    // Not trimmed: the two empty rows stay below the last name.
    grid.setRows(1 + int(names.size()) + 2);
}

void FrmPlieurs::chargePlieurs() {
    if (BusyState::instance().busy())
        return;
    BusyScope busy;
    Grid& grid = *m_ui->grille_plieurs;
    resetGrid(grid);
    try {
        const std::vector<FolderRecord> folders = readFoldersByNumber(m_db);
        const bool done = fillInSlices(this, grid, int(folders.size()), [&folders](int i, int col) {
            const FolderRecord& folder = folders[size_t(i)];
            return col == kPlieursName ? folder.plieur : QString::number(folder.numero);
        });
        if (!done)
            return;
    } catch (const StoreError& error) {
        showMessage(this, error.describe());
        return;
    }
    // The end of the list, the highest numbers, in view.
    grid.setTopRow(grid.rows() - 1);
}

void FrmPlieurs::chargeActifs() {
    if (BusyState::instance().busy())
        return;
    BusyScope busy;
    Grid& grid = *m_ui->grille_actifs;
    resetGrid(grid);
    try {
        const std::vector<ActiveFolder> folders = readActiveFolders(m_db, m_actifsOrder);
        const bool done = fillInSlices(this, grid, int(folders.size()),
                                       [&folders](int i, int col) {
                                           const ActiveFolder& folder = folders[size_t(i)];
                                           switch (col) {
                                           case kActifsNumber:
                                               return QString::number(folder.ref);
                                           case kActifsActif:
                                               return yesNo(folder.actif);
                                           case kActifsSemaine:
                                               return yesNo(folder.semaine);
                                           default:
                                               return folder.plieur;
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
    grid.setTag(QString::number(row));
    m_chosenName = name;
}

void FrmPlieurs::nameEdited(const QString& text) {
    if (m_chosenName && text != *m_chosenName)
        forgetChosenMissing();
}

void FrmPlieurs::forgetChosenMissing() {
    m_chosenName.reset();
    m_ui->grille_missing->setTag(QString());
}

int FrmPlieurs::chosenMissingRow() const {
    return m_ui->grille_missing->tag().toInt();
}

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
    switch (result.outcome) {
    case Outcome::NumberTaken:
        showMessage(this,
                    QStringLiteral("La clé ") + key + QStringLiteral(" existe déjà pour ") +
                        result.existingName + QStringLiteral("."),
                    MessageIcon::Warning);
        return;
    case Outcome::NotInToday:
        showMessage(this,
                    QStringLiteral("Folding ") + name +
                        QStringLiteral(" non trouvé dans la liste des Vemo du jour."),
                    MessageIcon::Error);
        return;
    case Outcome::NotInMissing:
        showMessage(this, QStringLiteral("Erreur. ") + name + QStringLiteral(" non trouvé."),
                    MessageIcon::Error);
        return;
    case Outcome::Registered:
        break;
    }

    if (m_chosenName) {
        resolveInMainWindow(name, QString::number(*number), result.missingRemoved);
        Grid& missing = *m_ui->grille_missing;
        for (int r = missing.rows() - 1; r >= 1; --r)
            if (missing.textAt(r, kMissingName) == name)
                missing.removeRow(r);
        forgetChosenMissing();
    }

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

    m_ui->nb_plieurs->setText(QString::number(result.folders));
    m_ui->nb_actifs->setText(QString::number(result.activeFolders));
    m_ui->nb_missing->setText(QString::number(result.missingNames));
    m_ui->qv_ref_list->clear();
    m_ui->Plieur_qv->clear();
}

void FrmPlieurs::resolveInMainWindow(const QString& name, const QString& number,
                                     qint64 missingRemoved) {
    Grid& jour = *m_main.gridJour();
    for (int r = 1; r < jour.rows(); ++r)
        if (jour.textAt(r, RankingColumn::Plieur) == name)
            jour.setTextAt(r, RankingColumn::QvRef, number);
    m_main.setNotFoundCount(int(std::max<qint64>(0, m_main.notFoundCount() - missingRemoved)));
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
    // The same reading as a click on the record's grid row.
    m_ui->plieurs_actifs->setText(found->plieur);
    if (found->actif)
        m_ui->opt_actif->setChecked(true);
    else
        m_ui->opt_inactif->setChecked(true);
    if (found->semaine)
        m_ui->opt_7->setChecked(true);
    else
        m_ui->opt_365->setChecked(true);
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
    if (m_ui->plieurs_actifs->text().trimmed().isEmpty()) {
        showMessage(this, QStringLiteral("Plieur non renseigné."), MessageIcon::Warning);
        return;
    }
    m_actifsOrder = ActiveOrder::ByRef;
    const bool actif = m_ui->opt_actif->isChecked();
    const bool semaine = m_ui->opt_7->isChecked();
    bool stored = false;
    try {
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

void FrmPlieurs::updateCommands() {
    // Another fill, or a write to the tables being read, waits for the work in progress.
    const bool idle = !BusyState::instance().busy();
    m_ui->bt_all_qv->setEnabled(idle);
    m_ui->bbt_all_actifs->setEnabled(idle);
    m_ui->bt_add_qv_ref->setEnabled(idle);
    m_ui->bt_maj_actifs->setEnabled(idle);
}

void FrmPlieurs::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button that has the focus, or else "Ajouter".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            m_ui->bt_add_qv_ref->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vemo
