#include "grid/grid.h"

#include "grid/grid_model.h"
#include "grid/row_copy.h"
#include "grid/twips.h"
#include "widgets/design_font.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

namespace vemo {

namespace {
constexpr int kDesignRows = 3;
constexpr int kDesignCols = 2;
} // namespace

Grid::Grid(QWidget* parent)
    : QTableView(parent), m_model(new GridModel(kDesignRows, kDesignCols, this)) {
    setModel(m_model);
    enableRowCopy(this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        emit cellClicked(index.row() + 1, index.column());
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit headerClicked(section); });
}

QSize Grid::sizeHint() const {
    QSize hint = QTableView::sizeHint();
    if (m_wholeColumns) {
        int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < cols(); ++c)
            width += columnWidth(c);
        hint.setWidth(std::max(hint.width(), width));
    }
    if (m_askedRows > 0) {
        const int shown = std::min(m_askedRows, std::max(0, rows() - 1));
        int height = 2 * frameWidth() + std::max(horizontalHeader()->height(),
                                                 horizontalHeader()->sizeHint().height());
        for (int r = 0; r < shown; ++r)
            height += rowHeight(r);
        hint.setHeight(std::max(hint.height(), height));
    }
    return hint;
}

int Grid::rows() const {
    return m_model->gridRows();
}
void Grid::setRows(int rows) {
    m_model->setGridRows(rows);
}
int Grid::cols() const {
    return m_model->gridCols();
}
void Grid::setCols(int cols) {
    m_model->setGridCols(cols);
}

QString Grid::textAt(int row, int col) const {
    return m_model->cell(row, col);
}
QString Grid::shownTextAt(int row, int col) const {
    if (row < 1 || row >= rows() || col < 0 || col >= cols())
        return QString();
    return m_model->data(m_model->index(row - 1, col), Qt::DisplayRole).toString();
}
void Grid::setFrenchDigitsColumn(int col, bool grouped) {
    m_model->setFrenchDigitsColumn(col, grouped);
}
void Grid::setTextAt(int row, int col, const QString& text) {
    m_model->setCell(row, col, text);
}
bool Grid::isCenteredAt(int row, int col) const {
    return m_model->isCentered(row, col);
}
void Grid::setCenteredAt(int row, int col, bool centered) {
    m_model->setCentered(row, col, centered);
}

void Grid::setTopRow(int row) {
    if (row < 1 || row >= rows())
        return;
    m_topRow = row;
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(row - 1);
}

int Grid::firstShownRow() const {
    const int viewRow = rowAt(0);
    return viewRow < 0 ? 0 : viewRow + 1;
}

void Grid::setColWidthTwips(int col, int twips) {
    setColumnWidth(col, twipsToPixels(twips));
}
int Grid::colWidthTwips(int col) const {
    return pixelsToTwips(columnWidth(col));
}

void Grid::setRowHeightTwips(int row, int twips) {
    if (row == 0)
        horizontalHeader()->setFixedHeight(twipsToPixels(twips));
    else
        setRowHeight(row - 1, twipsToPixels(twips));
}

void Grid::setFontSize(int points) {
    if (font().pointSize() == points && font().families() == designFamilies())
        return;
    QFont f = font();
    f.setFamilies(designFamilies());
    f.setPointSize(points);
    setFont(f);
    horizontalHeader()->setFont(f);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 4);
}

int Grid::fontSize() const {
    return font().pointSize();
}

void Grid::clearTexts() {
    m_model->clearTexts();
}
void Grid::removeRow(int row) {
    m_model->removeGridRow(row);
}

void Grid::insertRow(int row) {
    m_model->insertGridRow(row);
}

void Grid::fillRows(int firstRow, int count, const std::function<QString(int i, int col)>& text) {
    m_model->fillRows(firstRow, count, cols(), text);
}

void Grid::setTextSource(std::function<QString(int row, int col)> text) {
    m_model->setTextSource(std::move(text));
}

void Grid::sourcesChanged() {
    m_model->sourcesChanged();
}

void Grid::setForegroundSource(std::function<QColor(int row, int col)> colour) {
    m_model->setForegroundSource(std::move(colour));
}

QColor Grid::foregroundAt(int row, int col) const {
    if (row < 1 || row >= rows() || col < 0 || col >= cols())
        return QColor();
    return m_model->data(m_model->index(row - 1, col), Qt::ForegroundRole).value<QColor>();
}

void Grid::setHeaderClickable(bool clickable) {
    horizontalHeader()->setSectionsClickable(clickable);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    // The jump keys: '$' back to the top of the list, '#' to its end.
    if (event->text() == QLatin1String("$")) {
        setTopRow(1);
        return;
    }
    if (event->text() == QLatin1String("#")) {
        setTopRow(rows() - 1);
        return;
    }
    // The copy shortcut reaches the view itself when no action took it (a grid outside a
    // window): rows, as the action copies them, not the current cell alone.
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(selectedRowsText(*this));
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace vemo
