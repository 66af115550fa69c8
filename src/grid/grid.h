#pragma once

#include <QColor>
#include <QString>
#include <QTableView>
#include <functional>

namespace vemo {

class GridModel;

// The table control every window shows. It speaks the vocabulary the windows are written in:
// row 0 is the header row and the row count includes it, and the first visible row can be set.
// Behind it is a model of plain strings, so that a hundred thousand rows stay cheap. A name is
// shown on one line; rows can be selected and copied (Ctrl+A, Ctrl+C, "Copier").
class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    int rows() const;
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);

    QString textAt(int row, int col) const;
    // The text a data cell shows, which may differ from the one it holds (numbers in threes).
    QString shownTextAt(int row, int col) const;
    void setFrenchDigitsColumn(int col, bool grouped = true);
    void setTextAt(int row, int col, const QString& text);
    bool isCenteredAt(int row, int col) const;
    void setCenteredAt(int row, int col, bool centered = true);

    // Scrolls so that row comes first, or as far down as the view goes. A row that can never
    // come first (the header row, or past the end) leaves the view unchanged.
    void setTopRow(int row);
    // The row last asked for with setTopRow() (1 on a fresh grid).
    int topRow() const { return m_topRow; }
    // The data row actually shown at the top of the view.
    int firstShownRow() const;

    void setColWidthTwips(int col, int twips);
    int colWidthTwips(int col) const;
    // Row 0 is the header row.
    void setRowHeightTwips(int row, int twips);
    void setFontSize(int points);
    int fontSize() const;

    // Empties every cell, the header row's included; the row and column counts stay.
    void clearTexts();
    // A row number a window keeps with the grid (0 for none).
    int tag() const { return m_tag; }
    void setTag(int row) { m_tag = row; }
    void removeRow(int row);
    // An empty row before row, or at the end when row is rows().
    void insertRow(int row);

    // Writes count rows from firstRow in one go (growing the grid when needed), for loads of
    // many rows: the cells come from text(i, col) for i from 0.
    void fillRows(int firstRow, int count, const std::function<QString(int i, int col)>& text);

    // Texts of data cells that were never written (or were cleared), asked when a cell is
    // shown or read: for big grids whose rows are worked out rather than stored, so that
    // showing them in another order costs nothing but the redraw.
    void setTextSource(std::function<QString(int row, int col)> text);
    // The text or colour sources answer differently now (the rows were sorted): redraws.
    void sourcesChanged();

    // Text colours of data cells, asked when a cell is drawn: colour(row, col) gives the
    // colour, or an invalid QColor for the usual one. An empty function drops the colours.
    void setForegroundSource(std::function<QColor(int row, int col)> colour);
    // The colour a data cell is drawn in; invalid for the usual one.
    QColor foregroundAt(int row, int col) const;

    // Lets the header row be clicked (it is not by default); a click emits headerClicked.
    void setHeaderClickable(bool clickable);

    // The size the grid asks its window for: every column whole, and when rows > 0 that many
    // data rows (at most the grid's own) below the header. A window that has the room opens as
    // large as that asks (restoreWindowPlace()); the layout may still give the grid less.
    void askForWholeColumns(bool whole) {
        m_wholeColumns = whole;
        setProperty("vemo_demande_place", true);
        updateGeometry();
    }
    void askForRows(int rows) {
        m_askedRows = rows;
        setProperty("vemo_demande_place", true);
        updateGeometry();
    }
    QSize sizeHint() const override;

signals:
    // A click on a data cell.
    void cellClicked(int row, int col);
    // A click on the header row, when it is clickable.
    void headerClicked(int col);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    GridModel* m_model;
    int m_topRow = 1;
    int m_tag = 0;
    bool m_wholeColumns = false;
    int m_askedRows = 0;
};

} // namespace vemo
