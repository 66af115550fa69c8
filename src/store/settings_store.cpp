#include "store/settings_store.h"

#include "store/database.h"
#include "store/store_error.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace vemo {

Settings readSettings(Database& db) {
    Statement select = db.prepare(QStringLiteral("SELECT path, nb_rec FROM parms ORDER BY rowid LIMIT 1"));
    if (!select.step())
        throw StoreError(1, QStringLiteral("no current record: parms"), QStringLiteral("parms"));
    return Settings{select.text(0), select.real(1)};
}

void writeSettings(Database& db, const QString& path, double nbRec) {
    Transaction transaction(db);
    Statement update = db.prepare(QStringLiteral(
        "UPDATE parms SET path = ?1, nb_rec = ?2 WHERE rowid = (SELECT min(rowid) FROM parms)"));
    update.bind(1, path).bind(2, nbRec).run();
    if (db.changes() == 0)
        throw StoreError(1, QStringLiteral("no current record: parms"), QStringLiteral("parms"));
    transaction.commit();
}

int pageSizeFrom(double nbRec) {
    if (std::isnan(nbRec))
        return 0;
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(nbRec);
    std::fesetround(previous);
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

} // namespace vemo
