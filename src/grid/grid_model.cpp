#include "grid/grid_model.h"

#include "common/french_digits.h"
#include "common/one_line.h"
#include "grid/row_copy.h"

#include <algorithm>

namespace vemo {

GridModel::GridModel(int rows, int cols, QObject* parent)
    : QAbstractTableModel(parent), m_rows(0), m_cols(std::max(cols, 1)) {
    resizeRows(std::max(rows, 1));
}

void GridModel::resizeRows(int rows) {
    m_rows = rows;
    m_rowText.resize(size_t(rows));
    m_ends.resize(at(rows, 0), 0);
    m_written.resize(at(rows, 0), false);
    m_centered.resize(at(rows, 0), false);
}

QString GridModel::stored(int row, int col) const {
    if (!m_written[at(row, col)])
        return QString();
    const quint32 begin = col == 0 ? 0 : m_ends[at(row, col - 1)];
    const quint32 end = m_ends[at(row, col)];
    return QString(m_rowText[size_t(row)].constData() + begin, qsizetype(end - begin));
}

void GridModel::store(int row, int col, const QString& text) {
    const quint32 begin = col == 0 ? 0 : m_ends[at(row, col - 1)];
    const quint32 end = m_ends[at(row, col)];
    m_rowText[size_t(row)].replace(qsizetype(begin), qsizetype(end - begin), text);
    const qint64 delta = qint64(text.size()) - qint64(end - begin);
    for (int c = col; c < m_cols; ++c)
        m_ends[at(row, c)] = quint32(qint64(m_ends[at(row, c)]) + delta);
    m_written[at(row, col)] = !text.isNull();
}

void GridModel::setGridRows(int rows) {
    rows = std::max(rows, 1);
    if (rows == m_rows)
        return;
    if (rows > m_rows) {
        beginInsertRows({}, m_rows - 1, rows - 2);
        resizeRows(rows);
        endInsertRows();
    } else {
        beginRemoveRows({}, rows - 1, m_rows - 2);
        resizeRows(rows);
        endRemoveRows();
    }
}

void GridModel::setGridCols(int cols) {
    cols = std::max(cols, 1);
    if (cols == m_cols)
        return;
    beginResetModel();
    std::vector<QString> texts;
    std::vector<bool> centered;
    texts.reserve(size_t(m_rows) * size_t(cols));
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            texts.push_back(c < m_cols ? stored(r, c) : QString());
            centered.push_back(c < m_cols && m_centered[at(r, c)]);
        }
    }
    const int rows = m_rows;
    m_cols = cols;
    m_rowText.assign(size_t(rows), QString());
    m_ends.assign(at(rows, 0), 0);
    m_written.assign(at(rows, 0), false);
    m_centered = std::move(centered);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            store(r, c, texts[at(r, c)]);
    endResetModel();
}

QString GridModel::cell(int row, int col) const {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return QString();
    if (row > 0 && m_text && !m_written[at(row, col)])
        return m_text(row, col);
    return stored(row, col);
}

void GridModel::setCell(int row, int col, const QString& text) {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return;
    store(row, col, text);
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
    std::vector<QString> cells(static_cast<size_t>(m_cols));
    for (int r = 0; r < count; ++r) {
        const int row = firstRow + r;
        if (cols < m_cols) {
            for (int c = 0; c < cols; ++c)
                store(row, c, text(r, c));
            continue;
        }
        // A whole row at once: one string, built to its final size.
        qsizetype length = 0;
        for (int c = 0; c < m_cols; ++c) {
            cells[size_t(c)] = text(r, c);
            length += cells[size_t(c)].size();
        }
        QString& joined = m_rowText[size_t(row)];
        joined.clear();
        joined.reserve(length);
        for (int c = 0; c < m_cols; ++c) {
            joined += cells[size_t(c)];
            m_ends[at(row, c)] = quint32(joined.size());
            m_written[at(row, c)] = !cells[size_t(c)].isNull();
        }
        joined.squeeze();
    }
    emit dataChanged(index(firstRow - 1, 0), index(firstRow + count - 2, m_cols - 1));
}

void GridModel::clearTexts() {
    std::fill(m_rowText.begin(), m_rowText.end(), QString());
    std::fill(m_ends.begin(), m_ends.end(), 0);
    std::fill(m_written.begin(), m_written.end(), false);
    emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    if (m_rows > 1)
        emit dataChanged(index(0, 0), index(m_rows - 2, m_cols - 1));
}

void GridModel::removeGridRow(int row) {
    if (row < 1 || row >= m_rows)
        return;
    beginRemoveRows({}, row - 1, row - 1);
    m_rowText.erase(m_rowText.begin() + row);
    const auto first = qsizetype(at(row, 0));
    const auto last = qsizetype(at(row + 1, 0));
    m_ends.erase(m_ends.begin() + first, m_ends.begin() + last);
    m_written.erase(m_written.begin() + first, m_written.begin() + last);
    m_centered.erase(m_centered.begin() + first, m_centered.begin() + last);
    --m_rows;
    endRemoveRows();
}

void GridModel::insertGridRow(int row) {
    if (row < 1 || row > m_rows)
        return;
    beginInsertRows({}, row - 1, row - 1);
    m_rowText.insert(m_rowText.begin() + row, QString());
    const auto first = qsizetype(at(row, 0));
    const size_t cols = size_t(m_cols);
    m_ends.insert(m_ends.begin() + first, cols, 0);
    m_written.insert(m_written.begin() + first, cols, false);
    m_centered.insert(m_centered.begin() + first, cols, false);
    ++m_rows;
    endInsertRows();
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

void GridModel::setFrenchDigitsColumn(int col, bool grouped) {
    if (col < 0)
        return;
    if (size_t(col) >= m_frenchDigits.size())
        m_frenchDigits.resize(size_t(col) + 1, false);
    if (m_frenchDigits[size_t(col)] == grouped)
        return;
    m_frenchDigits[size_t(col)] = grouped;
    if (m_rows > 1 && col < m_cols)
        emit dataChanged(index(0, col), index(m_rows - 2, col));
}

bool GridModel::isFrenchDigits(int col) const {
    return col >= 0 && size_t(col) < m_frenchDigits.size() && m_frenchDigits[size_t(col)];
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

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    if (role == Qt::DisplayRole) {
        const QString text = cell(row, index.column());
        if (isFrenchDigits(index.column()))
            return frenchDigits(QStringView(text));
        return oneLine(text);
    }
    if (role == kExactTextRole)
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
        return stored(0, section);
    // A column of numbers: copied in plain digits whatever separators its cells hold.
    if (role == kExactTextRole)
        return isFrenchDigits(section);
    if (role == Qt::TextAlignmentRole)
        return int(m_centered[at(0, section)] ? Qt::AlignCenter
                                              : (Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

} // namespace vemo
