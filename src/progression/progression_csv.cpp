#include "progression/progression_csv.h"

#include "progression/progression_table.h"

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

QByteArray progressionCsv(const Progression& progression, const std::vector<int>& order) {
    static const char kBom[] = "\xEF\xBB\xBF";
    static const char kLineEnd[] = "\r\n";
    QByteArray csv;
    csv.reserve(qsizetype(64 + progression.rows.size() * 64));
    csv.append(kBom);
    const QStringList& headers = progressionHeaders();
    for (int c = 0; c < kProgressionColumnCount; ++c) {
        if (c > 0)
            csv.append(';');
        csv.append(csvField(headers.at(c)));
    }
    csv.append(kLineEnd);
    const size_t count = order.empty() ? progression.rows.size() : order.size();
    for (size_t i = 0; i < count; ++i) {
        const ProgressionRow& row = progression.rows[order.empty() ? i : size_t(order[i])];
        for (int c = 0; c < kProgressionColumnCount; ++c) {
            if (c > 0)
                csv.append(';');
            const ProgressionColumn column = ProgressionColumn(c);
            const QString cell = progressionCell(row, column, NumberStyle::Plain);
            csv.append(column == ProgressionColumn::Plieur ? csvNameField(cell) : csvField(cell));
        }
        csv.append(kLineEnd);
    }
    return csv;
}

} // namespace vemo
