#include "grid/row_copy.h"

#include "common/grouped_number.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

namespace vemo {

namespace {

bool groupBlank(QChar c) {
    return c == u'\u202F' || c == u'\u00A0';
}

// A whole number the screen shows in threes: its digits and sign only. In a column of
// numbers any separator counts; elsewhere only the blanks the program groups with, so a name
// such as "1.234" or "007 12" stays as written.
std::optional<QString> plainNumber(const QString& text, bool numberColumn) {
    if (text.isEmpty())
        return std::nullopt;
    bool grouped = false;
    for (QChar c : text) {
        if (c.isDigit() || c == u'-' || c == u'+')
            continue;
        if (!numberColumn && !groupBlank(c))
            return std::nullopt;
        grouped = true;
    }
    if (!grouped || !readGroupedNumber(text))
        return std::nullopt;
    QString plain;
    plain.reserve(text.size());
    for (QChar c : text)
        if (c.isDigit() || c == u'-' || c == u'+')
            plain += c;
    return plain;
}

bool formulaStart(QChar c) {
    return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}

bool plainDigits(const QString& text) {
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!text.at(i).isDigit())
            return false;
    return true;
}

} // namespace

QString spreadsheetCell(const QString& text, bool numberColumn) {
    if (const std::optional<QString> plain = plainNumber(text, numberColumn))
        return *plain;
    QString cell = text;
    if (!cell.isEmpty() && formulaStart(cell.front()) && !plainDigits(cell))
        cell.prepend(QLatin1Char('\''));
    const bool quoted = cell.contains(QLatin1Char('\t')) || cell.contains(QLatin1Char('\n')) ||
                        cell.contains(QLatin1Char('\r')) || cell.startsWith(QLatin1Char('"'));
    if (!quoted)
        return cell;
    cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString tabSeparatedRows(const QStringList& headers, const std::vector<int>& rows, int cols,
                         const std::function<QString(int row, int col)>& cell) {
    QString text;
    const auto addLine = [&text, cols](const std::function<QString(int col)>& at) {
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                text += QLatin1Char('\t');
            text += at(c);
        }
        text += QLatin1Char('\n');
    };
    if (!headers.isEmpty())
        addLine([&headers](int c) { return spreadsheetCell(headers.value(c)); });
    for (int row : rows)
        addLine([&cell, row](int c) { return cell(row, c); });
    return text;
}

QString selectedRowsText(const QAbstractItemView& view) {
    const QAbstractItemModel* model = view.model();
    const QItemSelectionModel* selection = view.selectionModel();
    if (!model || !selection)
        return QString();
    // The rows from the selection's ranges: a hundred thousand rows selected stay a few ranges.
    std::vector<bool> picked(size_t(std::max(0, model->rowCount())), false);
    for (const QItemSelectionRange& range : selection->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (r >= 0 && size_t(r) < picked.size())
                picked[size_t(r)] = true;
    std::vector<int> rows;
    for (size_t r = 0; r < picked.size(); ++r)
        if (picked[r])
            rows.push_back(int(r));

    const int cols = std::max(1, model->columnCount());
    QStringList headers;
    const auto* table = qobject_cast<const QTableView*>(&view);
    if (table && !table->horizontalHeader()->isHidden())
        for (int c = 0; c < cols; ++c)
            headers << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // Whether each column holds numbers only, as a model tells with kExactTextRole's header.
    std::vector<bool> numbers(size_t(cols), false);
    for (int c = 0; c < cols; ++c)
        numbers[size_t(c)] = model->headerData(c, Qt::Horizontal, kExactTextRole).toBool();
    return tabSeparatedRows(headers, rows, cols, [model, &numbers](int row, int col) {
        const QModelIndex index = model->index(row, col);
        QVariant exact = model->data(index, kExactTextRole);
        if (!exact.isValid())
            exact = model->data(index, Qt::DisplayRole);
        return spreadsheetCell(exact.toString(), numbers[size_t(col)]);
    });
}

void enableRowCopy(QAbstractItemView* view) {
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* copy = new QAction(QStringLiteral("Copier"), view);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(copy, &QAction::triggered, view,
                     [view] { QGuiApplication::clipboard()->setText(selectedRowsText(*view)); });
    auto* all = new QAction(QStringLiteral("Tout sélectionner"), view);
    all->setShortcut(QKeySequence::SelectAll);
    all->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(all, &QAction::triggered, view, &QAbstractItemView::selectAll);
    view->addAction(copy);
    view->addAction(all);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace vemo
