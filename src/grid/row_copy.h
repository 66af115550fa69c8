#pragma once

#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <vector>

class QAbstractItemView;

namespace vemo {

// The role under which a grid or a list gives a cell's exact text, as stored (a name with its
// line breaks, a number before it is shown in threes); the shown text when a model lacks it.
constexpr int kExactTextRole = Qt::UserRole + 64;

// One cell as a spreadsheet pastes it: a whole number in plain digits ("4 875 120" gives
// "4875120"), a text holding a TAB, a line break or a quote between quotes (so that it stays
// one cell, exact), a text that a spreadsheet would run as a formula behind an apostrophe.
QString spreadsheetCell(const QString& text, bool numberColumn = false);

// Rows as TAB-separated text for the clipboard: the headers first (none when empty), one line
// per row, LF line ends. cell(row, col) gives the exact text of the rows given, in that order.
QString tabSeparatedRows(const QStringList& headers, const std::vector<int>& rows, int cols,
                         const std::function<QString(int row, int col)>& cell);

// The selected rows of a view (model rows, in order) as that text, with the view's column
// headers first when it shows them.
QString selectedRowsText(const QAbstractItemView& view);

// Ctrl+A selects every row, Ctrl+C and the context menu's "Copier" put the selected rows on
// the clipboard. Every grid has it; lists call it.
void enableRowCopy(QAbstractItemView* view);

} // namespace vemo
