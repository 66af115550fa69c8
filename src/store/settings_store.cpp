#include "store/settings_store.h"

#include "store/database.h"
#include "store/schema_probe.h"
#include "store/schema_upgrade.h"
#include "store/store_error.h"
#include "store/sub_team_setting.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace vemo {

Settings readSettings(Database& db) {
    Statement select =
        db.prepare(QStringLiteral("SELECT path, nb_rec FROM parms ORDER BY rowid LIMIT 1"));
    if (!select.step())
        throw StoreError(1, QStringLiteral("no current record: parms"), QStringLiteral("parms"));
    return Settings{select.text(0), select.real(1)};
}

namespace {

void updatePathAndPageSize(Database& db, const QString& path, double nbRec) {
    Statement update = db.prepare(QStringLiteral(
        "UPDATE parms SET path = ?1, nb_rec = ?2 WHERE rowid = (SELECT min(rowid) FROM parms)"));
    update.bind(1, path).bind(2, nbRec).run();
    if (db.changes() == 0)
        throw StoreError(1, QStringLiteral("no current record: parms"), QStringLiteral("parms"));
}

} // namespace

void writeSettings(Database& db, const QString& path, double nbRec) {
    Transaction transaction(db);
    updatePathAndPageSize(db, path, nbRec);
    transaction.commit();
}

namespace {

// Runs an UPDATE of the settings row whose one parameter is already bound.
void updateSettingsRow(Database& db, Statement& update) {
    update.run();
    if (db.changes() == 0)
        throw StoreError(1, QStringLiteral("no current record: parms"), QStringLiteral("parms"));
}

const char* const kFirstRow = "WHERE rowid = (SELECT min(rowid) FROM parms)";

} // namespace

std::optional<quint32> readTeamNumber(Database& db) {
    if (!columnExists(db, QStringLiteral("parms"), QStringLiteral("equipe")))
        return std::nullopt;
    // A value typed into the file by hand that is not such a number is no team number.
    Statement select = db.prepare(QStringLiteral(
        "SELECT equipe FROM parms WHERE typeof(equipe) = 'integer' AND "
        "equipe BETWEEN 0 AND 4294967295 AND rowid = (SELECT min(rowid) FROM parms)"));
    if (!select.step())
        return std::nullopt;
    return quint32(select.int64(0));
}

int readDaysKept(Database& db) {
    if (!columnExists(db, QStringLiteral("parms"), QStringLiteral("jours_gardes")))
        return 0;
    // Whatever else is stored keeps every day: a stray value never removes history.
    Statement select = db.prepare(QStringLiteral(
        "SELECT jours_gardes FROM parms WHERE typeof(jours_gardes) = 'integer' AND "
        "jours_gardes BETWEEN 1 AND 2147483647 AND rowid = (SELECT min(rowid) FROM parms)"));
    return select.step() ? int(select.int64(0)) : 0;
}

int readUpdatesKept(Database& db) {
    if (!columnExists(db, QStringLiteral("parms"), QStringLiteral("releves_gardes")))
        return kDefaultUpdatesKept;
    Statement select = db.prepare(QStringLiteral(
        "SELECT releves_gardes FROM parms WHERE typeof(releves_gardes) = 'integer' AND "
        "releves_gardes BETWEEN 0 AND 2147483647 AND rowid = (SELECT min(rowid) FROM parms)"));
    return select.step() ? int(select.int64(0)) : kDefaultUpdatesKept;
}

void writeUpdatesKept(Database& db, int days) {
    upgradeSchema(db);
    Statement update = db.prepare(
        QStringLiteral("UPDATE parms SET releves_gardes = ?1 %1").arg(QLatin1String(kFirstRow)));
    update.bind(1, days);
    updateSettingsRow(db, update);
}

void writeTeamNumber(Database& db, std::optional<quint32> team) {
    upgradeSchema(db);
    Statement update =
        db.prepare(QStringLiteral("UPDATE parms SET equipe = ?1 %1").arg(QLatin1String(kFirstRow)));
    if (team)
        update.bind(1, qint64(*team));
    else
        update.bindNull(1);
    updateSettingsRow(db, update);
}

void writeDaysKept(Database& db, int days) {
    upgradeSchema(db);
    Statement update = db.prepare(
        QStringLiteral("UPDATE parms SET jours_gardes = ?1 %1").arg(QLatin1String(kFirstRow)));
    update.bind(1, days);
    updateSettingsRow(db, update);
}

void writeAllSettings(Database& db, const QString& path, double nbRec, std::optional<quint32> team,
                      int daysKept) {
    Transaction transaction(db);
    updatePathAndPageSize(db, path, nbRec);
    writeTeamNumber(db, team);
    writeDaysKept(db, daysKept);
    transaction.commit();
}

void writeAllSettings(Database& db, const QString& path, double nbRec, std::optional<quint32> team,
                      int daysKept, const FetchSettings& fetch) {
    Transaction transaction(db);
    updatePathAndPageSize(db, path, nbRec);
    writeTeamNumber(db, team);
    writeDaysKept(db, daysKept);
    writeFetchSettings(db, fetch);
    transaction.commit();
}

void writeAllSettings(Database& db, const QString& path, double nbRec, std::optional<quint32> team,
                      int daysKept, const FetchSettings& fetch, int updatesKept) {
    Transaction transaction(db);
    updatePathAndPageSize(db, path, nbRec);
    writeTeamNumber(db, team);
    writeDaysKept(db, daysKept);
    writeFetchSettings(db, fetch);
    writeUpdatesKept(db, updatesKept);
    transaction.commit();
}

void writeAllSettings(Database& db, const QString& path, double nbRec, std::optional<quint32> team,
                      int daysKept, const FetchSettings& fetch, int updatesKept,
                      const QString& subTeamPattern) {
    Transaction transaction(db);
    updatePathAndPageSize(db, path, nbRec);
    writeTeamNumber(db, team);
    writeDaysKept(db, daysKept);
    writeFetchSettings(db, fetch);
    writeUpdatesKept(db, updatesKept);
    writeSubTeamPattern(db, subTeamPattern);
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
