#include "store/report_queries.h"

#include "store/database.h"
#include "store/schema_probe.h"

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

void markHistoryDayOfficial(Database& db, const QDate& day) {
    Statement update =
        db.prepare(QStringLiteral("UPDATE historique_jours SET officiel = 1 WHERE jour = ?1"));
    update.bind(1, day.toString(Qt::ISODate));
    update.run();
}

std::vector<std::optional<qint64>> readHistoryDayDonorRanks(Database& db, const HistoryDay& day) {
    std::vector<std::optional<qint64>> ranks;
    if (!columnExists(db, QStringLiteral("historique_jours"), QStringLiteral("officiel")))
        return ranks;
    Statement official =
        db.prepare(QStringLiteral("SELECT officiel FROM historique_jours WHERE num = ?1"));
    official.bind(1, day.num);
    if (!official.step() || official.int64(0) != 1)
        return ranks;
    Statement select = db.prepare(QStringLiteral(
        "SELECT folding FROM historique_lignes WHERE num BETWEEN ?1 AND ?2 ORDER BY num"));
    select.bind(1, day.firstRow).bind(2, day.firstRow + day.rowCount - 1);
    while (select.step())
        ranks.push_back(select.isNull(0) || select.int64(0) <= 0
                            ? std::nullopt
                            : std::optional<qint64>(select.int64(0)));
    return ranks;
}

} // namespace vemo
