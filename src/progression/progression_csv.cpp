#include "progression/progression_csv.h"

#include "common/csv.h"
#include "progression/progression_table.h"

namespace vemo {

QByteArray progressionCsv(const Progression& progression, const std::vector<int>& order) {
    CsvTable csv(progressionHeaders(), qsizetype(progression.rows.size()));
    const size_t count = order.empty() ? progression.rows.size() : order.size();
    for (size_t i = 0; i < count; ++i) {
        const ProgressionRow& row = progression.rows[order.empty() ? i : size_t(order[i])];
        for (int c = 0; c < kProgressionColumnCount; ++c) {
            const ProgressionColumn column = ProgressionColumn(c);
            const QString cell = progressionCell(row, column, NumberStyle::Plain);
            if (column == ProgressionColumn::Plieur)
                csv.addName(cell);
            else
                csv.add(cell);
        }
        csv.endRow();
    }
    return csv.bytes();
}

} // namespace vemo
