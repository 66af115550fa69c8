#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <functional>
#include <vector>

namespace vemo {

// Plain text cells addressed as the grid addresses them: row 0 is the header row and is
// shown as the view's horizontal header; rows 1 and up are the view's rows 0 and up.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(int rows, int cols, QObject* parent = nullptr);

    int gridRows() const { return m_rows; }
    int gridCols() const { return m_cols; }
    void setGridRows(int rows);
    void setGridCols(int cols);

    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    bool isCentered(int row, int col) const;
    void setCentered(int row, int col, bool centered);

    // Writes count rows from firstRow in one go, growing the grid when needed.
    void fillRows(int firstRow, int count, int cols,
                  const std::function<QString(int row, int col)>& text);
    void clearTexts();
    void removeGridRow(int row);
    // An empty row before row (row == gridRows() adds one at the end).
    void insertGridRow(int row);
    // Texts of data cells never written, asked when needed (grid rows and columns).
    void setTextSource(std::function<QString(int row, int col)> text);
    void sourcesChanged();
    // Colours of data cells, asked when drawn (grid rows and columns; invalid: the usual one).
    void setForegroundSource(std::function<QColor(int row, int col)> colour);
    // A column of numbers shown in threes (the cells keep their text).
    void setFrenchDigitsColumn(int col, bool grouped);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    size_t at(int row, int col) const { return size_t(row) * size_t(m_cols) + size_t(col); }
    void notifyCell(int row, int col);
    bool isFrenchDigits(int col) const;
    void resizeRows(int rows);
    QString stored(int row, int col) const;
    void store(int row, int col, const QString& text);

    int m_rows;
    int m_cols;
    // One string per row holding its cells one after the other, and where each cell ends:
    // a single allocation per row keeps a hundred thousand rows to a few tens of megabytes.
    std::vector<QString> m_rowText;
    std::vector<quint32> m_ends;
    std::vector<bool> m_written; // a cell never written (or cleared) asks the text source
    std::vector<bool> m_centered;
    std::vector<bool> m_frenchDigits; // by column
    std::function<QString(int row, int col)> m_text;
    std::function<QColor(int row, int col)> m_foreground;
};

} // namespace vemo
