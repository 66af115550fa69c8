#include "grid/grid_model.h"

#include <algorithm>

namespace vemo {

GridModel::GridModel(int rows, int cols, QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::max(rows, 1)), m_cols(std::max(cols, 1)),
      m_cells(at(m_rows, 0)), m_centered(at(m_rows, 0), false) {}

void GridModel::setGridRows(int rows) {
    rows = std::max(rows, 1);
    if (rows == m_rows)
        return;
    if (rows > m_rows) {
        beginInsertRows({}, m_rows - 1, rows - 2);
        m_rows = rows;
        m_cells.resize(at(m_rows, 0));
        m_centered.resize(at(m_rows, 0), false);
        endInsertRows();
    } else {
        beginRemoveRows({}, rows - 1, m_rows - 2);
        m_rows = rows;
        m_cells.resize(at(m_rows, 0));
        m_centered.resize(at(m_rows, 0));
        endRemoveRows();
    }
}

void GridModel::setGridCols(int cols) {
    cols = std::max(cols, 1);
    if (cols == m_cols)
        return;
    beginResetModel();
    std::vector<QString> cells(size_t(m_rows) * size_t(cols));
    std::vector<bool> centered(cells.size(), false);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < std::min(cols, m_cols); ++c) {
            cells[size_t(r) * size_t(cols) + size_t(c)] = std::move(m_cells[at(r, c)]);
            centered[size_t(r) * size_t(cols) + size_t(c)] = m_centered[at(r, c)];
        }
    }
    m_cols = cols;
    m_cells = std::move(cells);
    m_centered = std::move(centered);
    endResetModel();
}

QString GridModel::cell(int row, int col) const {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return QString();
    const QString& stored = m_cells[at(row, col)];
    if (row > 0 && m_text && stored.isNull())
        return m_text(row, col);
    return stored;
}

void GridModel::setCell(int row, int col, const QString& text) {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return;
    m_cells[at(row, col)] = text;
    notifyCell(row, col);
}

bool GridModel::isCentered(int row, int col) const {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return false;
    return m_centered[at(row, col)];
}

void GridModel::setCentered(int row, int col, bool centered) {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return;
    m_centered[at(row, col)] = centered;
    notifyCell(row, col);
}

void GridModel::fillRows(int firstRow, int count, int cols,
                         const std::function<QString(int row, int col)>& text) {
    if (count <= 0 || firstRow < 1)
        return;
    if (firstRow + count > m_rows)
        setGridRows(firstRow + count);
    cols = std::min(cols, m_cols);
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < cols; ++c)
            m_cells[at(firstRow + r, c)] = text(r, c);
    emit dataChanged(index(firstRow - 1, 0), index(firstRow + count - 2, m_cols - 1));
}

void GridModel::clearTexts() {
    for (QString& text : m_cells)
        text.clear();
    emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    if (m_rows > 1)
        emit dataChanged(index(0, 0), index(m_rows - 2, m_cols - 1));
}

void GridModel::removeGridRow(int row) {
    if (row < 1 || row >= m_rows)
        return;
    beginRemoveRows({}, row - 1, row - 1);
    m_cells.erase(m_cells.begin() + qsizetype(at(row, 0)), m_cells.begin() + qsizetype(at(row + 1, 0)));
    m_centered.erase(m_centered.begin() + qsizetype(at(row, 0)),
                     m_centered.begin() + qsizetype(at(row + 1, 0)));
    --m_rows;
    endRemoveRows();
}

void GridModel::setTextSource(std::function<QString(int row, int col)> text) {
    m_text = std::move(text);
    sourcesChanged();
}

void GridModel::sourcesChanged() {
    if (m_rows > 1)
        emit dataChanged(index(0, 0), index(m_rows - 2, m_cols - 1));
}

void GridModel::setForegroundSource(std::function<QColor(int row, int col)> colour) {
    m_foreground = std::move(colour);
    sourcesChanged();
}

void GridModel::notifyCell(int row, int col) {
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(row - 1, col);
        emit dataChanged(i, i);
    }
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows - 1;
}

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    if (role == Qt::DisplayRole)
        return cell(row, index.column());
    if (role == Qt::TextAlignmentRole && m_centered[at(row, index.column())])
        return int(Qt::AlignCenter);
    if (role == Qt::ForegroundRole && m_foreground) {
        const QColor colour = m_foreground(row, index.column());
        if (colour.isValid())
            return colour;
    }
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_cols)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_cells[at(0, section)];
    if (role == Qt::TextAlignmentRole)
        return int(m_centered[at(0, section)] ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

} // namespace vemo
