#include "store/sub_team_setting.h"

#include "store/database.h"
#include "store/schema_probe.h"
#include "store/schema_upgrade.h"
#include "store/store_error.h"

namespace vemo {

QString readSubTeamPattern(Database& db) {
    if (!columnExists(db, QStringLiteral("parms"), QStringLiteral("sous_equipes")))
        return QString();
    Statement select = db.prepare(
        QStringLiteral("SELECT sous_equipes FROM parms WHERE typeof(sous_equipes) = 'text' AND "
                       "rowid = (SELECT min(rowid) FROM parms)"));
    return select.step() ? select.text(0) : QString();
}

void writeSubTeamPattern(Database& db, const QString& pattern) {
    upgradeSchema(db);
    Statement update = db.prepare(QStringLiteral(
        "UPDATE parms SET sous_equipes = ?1 WHERE rowid = (SELECT min(rowid) FROM parms)"));
    if (pattern.isEmpty())
        update.bindNull(1);
    else
        update.bind(1, pattern);
    update.run();
    if (db.changes() == 0)
        throw StoreError(1, QStringLiteral("no current record: parms"), QStringLiteral("parms"));
}

} // namespace vemo
