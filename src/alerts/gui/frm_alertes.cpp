/*
 * Reads the alerts of the latest history day from the base and shows them in a grid that can be
 * filtered, searched, sorted and copied. reload() reads them, showAlerts() replaces m_alerts with
 * the folded texts that go with it, and applyFilter() rebuilds m_order, the indexes into
 * m_alerts.alerts that the grid, the copy and the opening of a row go through. A new kind, search
 * or sort only redoes m_order, without reading the base. The indexes hold only for the alerts they
 * were made from, so m_order is emptied before the alerts change.
 */
#include "alerts/gui/frm_alertes.h"

#include "alerts/alert_rows.h"
#include "app_version.h"
#include "common/french_digits.h"
#include "common/search_fold.h"
#include "grid/grid.h"
#include "grid/grid_heading.h"
#include "grid/ranking_columns.h"
#include "grid/row_copy.h"
#include "store/fetch_store.h"
#include "store/store_error.h"
#include "ui_frm_alertes.h"
#include "widgets/busy_state.h"
#include "widgets/design_font.h"
#include "widgets/escape_closes.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>

namespace vemo {

namespace {

// The constructor restores the window's place under this name and the destructor saves it there,
// so both must use the same one.
const QString kWindowName = QStringLiteral("frm_alertes");
// Widths in twips (1440 to the inch), in the order of the alert_rows columns. A new column needs
// its width here: a missing one would be 0 without any compile error.
constexpr int kColumnTwips[alert_rows::Count] = {1900, 3200, 6400, 1600};

std::vector<GridColumn> alertColumns() {
    const QStringList headers = alert_rows::headers();
    const std::vector<QStringList> widest = {
        {QStringLiteral("Points en baisse"), QStringLiteral("Équipe dépassée")},
        {},
        {},
        {QLatin1Char('-') + widestPoints()}};
    std::vector<GridColumn> columns;
    columns.reserve(alert_rows::Count);
    // The headers, the widths and the widest texts are read by the same index, so widest needs an
    // entry for each column too, even an empty one.
    for (int c = 0; c < alert_rows::Count; ++c)
        columns.push_back({headers.at(c), kColumnTwips[c], false, widest[size_t(c)]});
    return columns;
}

// For 3 alerts shown among 12 this gives "3 alertes affichées sur 12", for none of the 12 "aucune
// alerte affichée sur 12".
QString shownCountText(size_t shown, size_t all) {
    // Tested first, so that a day without alerts does not read "aucune alerte affichée sur 0".
    if (all == 0)
        return QStringLiteral("aucune alerte");
    const QString of = QStringLiteral(" sur %1").arg(frenchDigits(qint64(all)));
    if (shown == 0)
        return QStringLiteral("aucune alerte affichée") + of;
    if (shown == 1)
        return QStringLiteral("1 alerte affichée") + of;
    return QStringLiteral("%1 alertes affichées").arg(frenchDigits(qint64(shown))) + of;
}

// The first order of a column: the figures from the largest, the texts from A.
Qt::SortOrder firstOrder(int column) {
    return column == alert_rows::Figure ? Qt::DescendingOrder : Qt::AscendingOrder;
}

} // namespace

FrmAlertes::FrmAlertes(Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window), m_db(db), m_ui(std::make_unique<Ui::FrmAlertes>()) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    setWindowTitle(QStringLiteral("Alertes du jour") + kVersionSuffix);
    // The grid and the kinds are filled before the signals are connected: the first item added to
    // an empty combo box changes its current index, which would already run applyFilter().
    setUpGrid();
    fillKinds();
    restoreWindowPlace(this, kWindowName);
    closeOnEscape(this);
    connect(m_ui->cmb_genre, &QComboBox::currentIndexChanged, this, &FrmAlertes::applyFilter);
    connect(m_ui->txt_recherche, &QLineEdit::textChanged, this, &FrmAlertes::applyFilter);
    connect(m_ui->grille_alertes, &Grid::headerClicked, this, &FrmAlertes::headerClicked);
    connect(m_ui->grille_alertes, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { rowActivated(index.row()); });
    connect(m_ui->grille_alertes, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { rowActivated(index.row()); });
    connect(m_ui->bt_copier, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(shownRowsText()); });
    connect(m_ui->bt_actualiser, &QPushButton::clicked, this, &FrmAlertes::reload);
    connect(m_ui->bt_fermer, &QPushButton::clicked, this, &QWidget::close);
    connect(&BusyState::instance(), &BusyState::busyChanged, this, &FrmAlertes::updateCommands);
    // Last, since showing the alerts needs the grid's columns and the kinds in place.
    reload();
}

// Defined here and not in the header, where Ui::FrmAlertes is only declared: the unique_ptr needs
// the whole type to delete it.
FrmAlertes::~FrmAlertes() {
    saveWindowPlace(this, kWindowName);
}

Grid* FrmAlertes::alertsGrid() const {
    return m_ui->grille_alertes;
}

void FrmAlertes::setUpGrid() {
    Grid* grid = m_ui->grille_alertes;
    // The heading counts as a row, so 1 means no alert.
    grid->setRows(1);
    headGrid(*grid, alertColumns());
    // item is an index into m_alerts.alerts taken from m_order, not a position on screen. The text
    // is looked up at each call, so new alerts need no new function.
    showInOrder(*grid, m_order, [this](int item, int column) {
        return alert_rows::cellText(m_alerts.alerts[size_t(item)], column);
    });
    // No arrow until sortBy() is given a column; m_sortColumn starts at -1.
    grid->horizontalHeader()->setSortIndicatorShown(false);
    // The sentence takes what the window's width leaves.
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setSectionResizeMode(alert_rows::What, QHeaderView::Stretch);
}

void FrmAlertes::fillKinds() {
    QComboBox* kinds = m_ui->cmb_genre;
    // -1 stands for no filter; the kinds' own values start at 0 (Idle), so none can be taken for
    // it.
    kinds->addItem(QStringLiteral("Toutes"), -1);
    for (const AlertKind kind : alert_rows::kinds())
        kinds->addItem(alert_rows::kindText(kind), int(kind));
}

void FrmAlertes::reload() {
    // While the program is busy the base is not read and what is shown stays as it is.
    if (BusyState::instance().busy())
        return;
    DayAlerts alerts;
    try {
        // The idle days are read from the settings at each reload, so a changed setting counts
        // from the next one.
        alerts = readDayAlerts(m_db, readFetchSettings(m_db).idleDays);
    } catch (const StoreError& error) {
        // The former alerts go before the message opens, so they do not stay on view behind it as
        // if they had just been read.
        showAlerts(DayAlerts());
        showMessage(this,
                    QStringLiteral("Impossible de lire les alertes dans la base\n\n%1")
                        .arg(error.describe()),
                    MessageIcon::Error);
        return;
    }
    showAlerts(std::move(alerts));
}

void FrmAlertes::showAlerts(DayAlerts alerts) {
    // Nothing may point into the alerts while they are replaced.
    m_order.clear();
    m_ui->grille_alertes->setRows(1);
    m_alerts = std::move(alerts);
    // Made again with each new list, since applyFilter() hands both to shownAlerts() together.
    m_folded = alert_rows::foldedAlertTexts(m_alerts.alerts);
    const QString day = m_alerts.day.toString(QStringLiteral("dd/MM/yyyy"));
    if (m_alerts.day.isNull())
        m_ui->lbl_jour->setText(QStringLiteral("L'historique est vide : aucune alerte."));
    else if (m_alerts.alerts.empty())
        m_ui->lbl_jour->setText(QStringLiteral("Alertes du %1 : aucune").arg(day));
    else
        m_ui->lbl_jour->setText(QStringLiteral("Alertes du %1 : %2")
                                    .arg(day, frenchDigits(qint64(m_alerts.alerts.size()))));
    applyFilter();
    updateCommands();
}

void FrmAlertes::applyFilter() {
    // The kind, the search and the sort are read from where they are kept, which is how they
    // outlast a reload.
    const int kind = m_ui->cmb_genre->currentData().toInt();
    m_order = alert_rows::shownAlerts(
        m_alerts.alerts, m_folded,
        kind < 0 ? std::nullopt : std::optional<AlertKind>(AlertKind(kind)),
        searchFold(m_ui->txt_recherche->text().trimmed()), m_sortColumn, m_sortOrder);
    Grid* grid = m_ui->grille_alertes;
    // One more for the heading: 5 alerts shown make 6 rows.
    grid->setRows(int(m_order.size()) + 1);
    grid->sourcesChanged();
    // Back to the first alert, row 0 being the heading; the former position may lie past the end
    // of a shorter list.
    grid->setTopRow(1);
    m_ui->nb_affichees->setText(shownCountText(m_order.size(), m_alerts.alerts.size()));
    m_ui->bt_copier->setEnabled(!m_order.empty());
}

void FrmAlertes::headerClicked(int column) {
    if (column < 0 || column >= alert_rows::Count)
        return;
    sortBy(column, orderAfterHeaderClick(column == m_sortColumn, m_sortOrder, firstOrder(column)));
}

// A column out of range, such as -1, is kept as -1: no column to sort by, and no arrow in the
// header.
void FrmAlertes::sortBy(int column, Qt::SortOrder order) {
    m_sortColumn = column >= 0 && column < alert_rows::Count ? column : -1;
    m_sortOrder = order;
    QHeaderView* header = m_ui->grille_alertes->horizontalHeader();
    header->setSortIndicatorShown(m_sortColumn >= 0);
    if (m_sortColumn >= 0)
        header->setSortIndicator(m_sortColumn, order);
    applyFilter();
}

QString FrmAlertes::shownRowsText() const {
    // These are indexes into the alerts, already filtered and sorted, so the function below uses
    // them directly.
    std::vector<int> rows(m_order.begin(), m_order.end());
    return tabSeparatedRows(
        alert_rows::headers(), rows, alert_rows::Count, [this](int row, int column) {
            return spreadsheetCell(alert_rows::exactCellText(m_alerts.alerts[size_t(row)], column),
                                   column == alert_rows::Figure);
        });
}

// row counts from the first alert shown, without the heading. With m_order {4, 1}, row 1 opens
// alert 1. An alert with neither a member nor a team asks for nothing.
void FrmAlertes::rowActivated(int row) {
    if (row < 0 || size_t(row) >= m_order.size())
        return;
    const Alert& alert = m_alerts.alerts[size_t(m_order[size_t(row)])];
    if (!alert.plieur.isEmpty())
        emit memberAsked(alert.plieur);
    else if (alert.team != 0)
        emit teamAsked(alert.team);
}

// The button follows the same state that reload() tests, so it is not offered while a click would
// do nothing.
void FrmAlertes::updateCommands() {
    m_ui->bt_actualiser->setEnabled(!BusyState::instance().busy());
}

} // namespace vemo
