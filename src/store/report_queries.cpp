#include "store/report_queries.h"

#include "store/database.h"

#include <algorithm>

namespace vemo {

std::vector<std::optional<qint64>> readHistoryDayWorkUnits(Database& db, const HistoryDay& day) {
    std::vector<std::optional<qint64>> units;
    units.reserve(size_t(std::max<qint64>(day.rowCount, 0)));
    Statement select = db.prepare(QStringLiteral(
        "SELECT wu FROM historique_lignes WHERE num BETWEEN ?1 AND ?2 ORDER BY num"));
    select.bind(1, day.firstRow).bind(2, day.firstRow + day.rowCount - 1);
    while (select.step())
        units.push_back(select.isNull(0) ? std::nullopt : std::optional<qint64>(select.int64(0)));
    return units;
}

} // namespace vemo
