#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace vemo {

// One CSV field: UTF-8, quoted when it holds ';', '"' or a line break.
QByteArray csvField(const QString& text);
// A member's name as a field: one that begins with '=', '+', '-', '@', a TAB or a CR gets a
// leading apostrophe, so that a spreadsheet shows it as text rather than run it as a formula.
QByteArray csvNameField(const QString& name);

// A table as every export of the program writes it: UTF-8 with a byte-order mark, semicolons,
// a header row, CR LF line ends.
class CsvTable {
public:
    explicit CsvTable(const QStringList& headers, qsizetype expectedRows = 0);
    // The next field of the current row; a name is guarded as csvNameField() does.
    void add(const QString& cell);
    void addName(const QString& name);
    void endRow();
    const QByteArray& bytes() const { return m_bytes; }

private:
    void separate();

    QByteArray m_bytes;
    bool m_rowStarted = false;
};

// A whole table as CsvTable writes it: rowCount rows of one cell per header, cell(row, column)
// giving each, the cells of nameColumn guarded as names.
QByteArray csvTable(const QStringList& headers, qsizetype rowCount, int nameColumn,
                    const std::function<QString(qsizetype row, int column)>& cell);

} // namespace vemo
