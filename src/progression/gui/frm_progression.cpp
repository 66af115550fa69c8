#include "progression/gui/frm_progression.h"

#include "app_version.h"
#include "common/french_digits.h"
#include "common/one_line.h"
#include "common/text_rules.h"
#include "grid/grid.h"
#include "grid/grid_heading.h"
#include "grid/ranking_columns.h"
#include "progression/progression_csv.h"
#include "store/database.h"
#include "store/database_files.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "ui_frm_progression.h"
#include "widgets/busy_state.h"
#include "widgets/chart_setup.h"
#include "widgets/design_font.h"
#include "widgets/file_saving.h"
#include "widgets/french_value_axis.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QSet>

namespace vemo {

namespace {

constexpr int kChartBars = 20;
constexpr int kChartFontSize = 7;
constexpr int kChartNameLength = 24;
const int kColumnTwips[kProgressionColumnCount] = {700, 900, 2700, 700, 1400, 1200, 1100, 900};
const int kDepartedTwips[] = {700, 2700, 1400};

// The widest values each column may show: a new member's "nouveau" or a move of seven digits
// in Évol., losses and gains of thirteen digits, work units of ten.
std::vector<QStringList> widestProgressionValues() {
    const QString& pos = widestPosition();
    const QString& points = widestPoints();
    const QString& wu = widestWorkUnits();
    return {{pos},    {QStringLiteral("nouveau"), QLatin1Char('+') + pos, QLatin1Char('-') + pos},
            {},       {},
            {points}, {QLatin1Char('-') + points},
            {wu},     {QLatin1Char('-') + wu}};
}

std::vector<QStringList> widestDepartedValues() {
    return {{widestPosition()}, {}, {widestPoints()}};
}

const QColor kRise(0, 128, 0);
const QColor kFall(192, 0, 0);

QString chooseFileWithDialog(QWidget* parent, const QString& suggested) {
    return chooseFileToSave(parent, QStringLiteral("Exporter la progression"), suggested,
                            QStringLiteral("Fichiers CSV (*.csv)"));
}

} // namespace

FrmProgression::FrmProgression(Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window), m_db(db), m_ui(std::make_unique<Ui::FrmProgression>()),
      m_chooseFile(chooseFileWithDialog) {
    m_ui->setupUi(this);
    applyDesignFont(this);
    setWindowTitle(QStringLiteral("Progression du jour") + kVersionSuffix);
    // The grids first: the progression's columns set the window's smallest width.
    setUpGrids();
    restoreWindowPlace(this, QStringLiteral("frm_progression"));

    connect(m_ui->grille_progression, &Grid::headerClicked, this, &FrmProgression::headerClicked);
    connect(m_ui->bt_exporter, &QPushButton::clicked, this, &FrmProgression::exportCsv);
    connect(m_ui->bt_actualiser, &QPushButton::clicked, this, &FrmProgression::reload);
    connect(&BusyState::instance(), &BusyState::busyChanged, this, &FrmProgression::updateCommands);
    reload();
}

FrmProgression::~FrmProgression() {
    saveWindowPlace(this, QStringLiteral("frm_progression"));
}

Grid* FrmProgression::progressionGrid() const {
    return m_ui->grille_progression;
}
Grid* FrmProgression::departedGrid() const {
    return m_ui->grille_partis;
}

void FrmProgression::setUpGrids() {
    Grid* grid = m_ui->grille_progression;
    grid->setRows(1);
    headGrid(*grid, gridColumns(progressionHeaders(), kColumnTwips, widestProgressionValues()));
    // Up to the last column, "Gain WU", at the opening size.
    keepEveryColumnInView(*grid);
    showInOrder(*grid, m_order, [this](int item, int col) {
        return progressionCell(m_progression.rows[size_t(item)], ProgressionColumn(col),
                               NumberStyle::Grouped);
    });
    grid->setForegroundSource([this](int row, int col) {
        const size_t i = size_t(row - 1);
        if (i >= m_order.size())
            return QColor();
        const int trend =
            progressionTrend(m_progression.rows[size_t(m_order[i])], ProgressionColumn(col));
        return trend > 0 ? kRise : trend < 0 ? kFall : QColor();
    });
    m_ui->grille_partis->setRows(1);
    headGrid(*m_ui->grille_partis,
             gridColumns(departedHeaders(), kDepartedTwips, widestDepartedValues()));

    m_ui->chart_gains->setRenderHint(QPainter::Antialiasing);
}

void FrmProgression::reload() {
    if (BusyState::instance().busy())
        return;
    {
        BusyScope busy;
        try {
            // Nothing may point into the rows while they are replaced.
            m_order.clear();
            m_sorter.reset();
            m_ui->grille_progression->setRows(1);
            m_progression = readProgression(m_db);
        } catch (const StoreError& error) {
            m_progression = Progression();
            showProgression();
            m_ui->lbl_rien->hide();
            showMessage(this,
                        QStringLiteral("Impossible de lire les classements dans la base\n\n%1")
                            .arg(error.describe()),
                        MessageIcon::Error);
            return;
        }
        showProgression();
    }
    updateCommands();
}

void FrmProgression::showProgression() {
    const bool empty = m_progression.nothingToCompare();
    m_ui->lbl_rien->setText(nothingToCompareMessage());
    m_ui->lbl_rien->setVisible(empty);

    m_sorter.emplace(m_progression);
    fillSummary();
    sortBy(int(m_sortColumn), m_sortOrder);
    fillDeparted();
    fillChart();
    updateCommands();
}

void FrmProgression::headerClicked(int column) {
    if (column < 0 || column >= kProgressionColumnCount)
        return;
    const ProgressionColumn clicked = ProgressionColumn(column);
    sortBy(column,
           orderAfterHeaderClick(clicked == m_sortColumn, m_sortOrder, defaultSortOrder(clicked)));
}

void FrmProgression::sortBy(int column, Qt::SortOrder order) {
    m_sortColumn = ProgressionColumn(column);
    m_sortOrder = order;
    if (!m_sorter)
        m_sorter.emplace(m_progression);
    m_order = m_sorter->sorted(m_sortColumn, m_sortOrder);
    m_ui->grille_progression->horizontalHeader()->setSortIndicator(column, order);
    fillGrid();
}

void FrmProgression::fillGrid() {
    Grid* grid = m_ui->grille_progression;
    grid->setRows(int(m_order.size()) + 1);
    grid->sourcesChanged();
    grid->setTopRow(1);
}

void FrmProgression::fillDeparted() {
    Grid* grid = m_ui->grille_partis;
    // Everybody of the previous day would be "departed" from an empty list: nothing to show.
    const std::vector<DepartedRow> none;
    const std::vector<DepartedRow>& departed =
        m_progression.nothingToCompare() ? none : m_progression.departed;
    const int count = int(departed.size());
    grid->setRows(count + 1);
    grid->fillRows(1, count, [&departed](int i, int col) {
        return departedCell(departed[size_t(i)], col, NumberStyle::Grouped);
    });
    grid->setTopRow(1);
}

void FrmProgression::fillSummary() {
    const ProgressionTotals& t = m_progression.totals;
    const bool empty = m_progression.nothingToCompare();
    auto dateText = [](const QString& date) {
        return date.trimmed().isEmpty() ? QStringLiteral("(sans date)") : date;
    };
    m_ui->lbl_date_jour->setText(dateText(t.dateToday));
    m_ui->lbl_date_hier->setText(dateText(t.dateYesterday));
    m_ui->nb_points_gagnes->setText(
        formatWholeNumber(empty ? 0 : t.pointsGained, NumberStyle::Grouped));
    m_ui->nb_gagnants->setText(QString::number(empty ? 0 : t.gainers));
    m_ui->nb_nouveaux->setText(QString::number(empty ? 0 : t.newcomers));
    m_ui->nb_partis->setText(QString::number(empty ? 0 : t.departed));
}

void FrmProgression::fillChart() {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Les vingt plus fortes progressions du jour"));
    chart->legend()->hide();

    const std::vector<int> top = largestGains(m_progression, kChartBars);
    auto* series = new QHorizontalBarSeries;
    auto* set = new QBarSet(QStringLiteral("Gain"));
    set->setColor(kRise);
    QStringList categories;
    QStringList tips; // under the pointer: the whole name, the day, the gain
    const QString day = m_progression.totals.dateToday.trimmed();
    QSet<QString> used;
    // The axis lists its categories from the bottom up: the largest gain goes last, on top.
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        const ProgressionRow& row = m_progression.rows[size_t(*it)];
        QString label = oneLine(row.plieur);
        if (characterCount(label) > kChartNameLength) // a long name would squeeze the bars
            label = cutToCharacters(label, kChartNameLength - 1) + QChar(0x2026);
        if (used.contains(label)) // a repeated name: the axis needs distinct categories
            label += QStringLiteral(" (%1)").arg(row.pos);
        used.insert(label);
        // The axis draws its labels as HTML: a name stays text.
        categories << label.toHtmlEscaped();
        set->append(double(*row.gain()));
        tips << QStringLiteral("%1\n%2 : +%3 points")
                    .arg(oneLine(row.plieur), day, frenchDigits(*row.gain()));
    }
    showBarsUnderPointer(set, [tips](int index) { return tips.value(index); });
    series->append(set);
    chart->addSeries(series);

    auto* names = new QBarCategoryAxis;
    names->append(categories);
    QFont small = names->labelsFont();
    small.setPointSize(kChartFontSize);
    names->setLabelsFont(small);
    names->setTruncateLabels(false);
    chart->addAxis(names, Qt::AlignLeft);
    series->attachAxis(names);
    // The amounts axis is labelled by hand so that its figures are in threes like the grid's.
    const qint64 most = top.empty() ? 0 : *m_progression.rows[size_t(top.front())].gain();
    QCategoryAxis* amounts = frenchValueAxis(0, most, small);
    chart->addAxis(amounts, Qt::AlignBottom);
    series->attachAxis(amounts);
    // The last amount is written centred on the right end of the axis: half of it would
    // stand outside the plot, cut off at the chart's edge.
    const QStringList labels = amounts->categoriesLabels();
    const int lastHalf =
        labels.isEmpty() ? 0 : QFontMetrics(small).horizontalAdvance(labels.constLast()) / 2;
    chart->setMargins(QMargins(2, 2, 2 + lastHalf, 2));
    chart->setBackgroundRoundness(0);

    // An empty chart would be a bare axis: a sentence says why there is nothing.
    m_ui->chart_gains->setVisible(!top.empty());
    m_ui->lbl_aucun_gain->setVisible(top.empty());

    QChart* previous = m_ui->chart_gains->chart();
    m_ui->chart_gains->setChart(chart);
    delete previous;
}

QString FrmProgression::suggestedExportPath() {
    QString dir = QDir::homePath();
    try {
        const Settings settings = readSettings(m_db);
        if (settings.path != kPathNotSet && QFileInfo(settings.path).isDir())
            dir = settings.path;
    } catch (const StoreError&) {
        // Only a suggestion: the home directory will do.
    }
    return QDir(dir).filePath(QStringLiteral("progression.csv"));
}

void FrmProgression::exportCsv() {
    // During an import the rows shown are the day being replaced.
    if (BusyState::instance().busy() || m_progression.nothingToCompare())
        return;
    const QString path = m_chooseFile ? m_chooseFile(this, suggestedExportPath()) : QString();
    if (path.isEmpty())
        return;
    saveFileFromWindow(this, path, progressionCsv(m_progression, m_order),
                       databaseFiles(m_db.path()),
                       QStringLiteral("Progression exportée dans le fichier"));
}

void FrmProgression::updateCommands() {
    const bool busy = BusyState::instance().busy();
    m_ui->bt_actualiser->setEnabled(!busy);
    m_ui->bt_exporter->setEnabled(!busy && !m_progression.nothingToCompare());
}

} // namespace vemo
