#include "progression/progression_csv.h"

#include "common/csv.h"
#include "progression/progression_table.h"

namespace vemo {

QByteArray progressionCsv(const Progression& progression, const std::vector<int>& order) {
    const size_t count = order.empty() ? progression.rows.size() : order.size();
    return csvTable(progressionHeaders(), qsizetype(count), int(ProgressionColumn::Plieur),
                    [&progression, &order](qsizetype row, int column) {
                        const size_t i = order.empty() ? size_t(row) : size_t(order[size_t(row)]);
                        return progressionCell(progression.rows[i], ProgressionColumn(column),
                                               NumberStyle::Plain);
                    });
}

} // namespace vemo
