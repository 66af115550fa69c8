#include "common/csv.h"

#include "common/text_rules.h"

namespace vemo {

QByteArray csvField(const QString& text) {
    QByteArray field = text.toUtf8();
    if (field.contains(';') || field.contains('"') || field.contains('\n') ||
        field.contains('\r')) {
        field.replace("\"", "\"\"");
        field.prepend('"');
        field.append('"');
    }
    return field;
}

QByteArray csvNameField(const QString& name) {
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    if (!name.isEmpty() && kFormulaStarts.contains(name.front()))
        return csvField(QLatin1Char('\'') + name);
    return csvField(name);
}

CsvTable::CsvTable(const QStringList& headers, qsizetype expectedRows) {
    m_bytes.reserve(64 + expectedRows * 80);
    m_bytes.append(kUtf8Bom);
    for (const QString& header : headers)
        add(header);
    endRow();
}

void CsvTable::separate() {
    if (m_rowStarted)
        m_bytes.append(';');
    m_rowStarted = true;
}

void CsvTable::add(const QString& cell) {
    separate();
    m_bytes.append(csvField(cell));
}

void CsvTable::addName(const QString& name) {
    separate();
    m_bytes.append(csvNameField(name));
}

void CsvTable::endRow() {
    m_bytes.append("\r\n");
    m_rowStarted = false;
}

QByteArray csvTable(const QStringList& headers, qsizetype rowCount, int nameColumn,
                    const std::function<QString(qsizetype row, int column)>& cell) {
    CsvTable csv(headers, rowCount);
    const int columns = int(headers.size());
    for (qsizetype row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column == nameColumn)
                csv.addName(cell(row, column));
            else
                csv.add(cell(row, column));
        }
        csv.endRow();
    }
    return csv.bytes();
}

} // namespace vemo
