#include "store/team_store.h"

#include "store/database.h"
#include "store/schema_probe.h"
#include "store/schema_upgrade.h"
#include "store/stored_days.h"

#include <algorithm>
#include <optional>
#include <sqlite3.h>

namespace vemo {

namespace {

void deleteTeamDay(Database& db, qint64 num) {
    Statement rows = db.prepare(QStringLiteral("DELETE FROM equipes_lignes WHERE jour = ?1"));
    rows.bind(1, num).run();
    Statement day = db.prepare(QStringLiteral("DELETE FROM equipes_jours WHERE num = ?1"));
    day.bind(1, num).run();
}

// Names of teams neither kept on any day nor followed go with the last day that had them.
void removeUnusedTeamNames(Database& db) {
    db.exec(QStringLiteral("DELETE FROM equipes_noms WHERE equipe NOT IN "
                           "(SELECT equipe FROM equipes_lignes) AND equipe NOT IN "
                           "(SELECT equipe FROM equipes_suivies)"));
}

} // namespace

bool hasTeamHistory(Database& db) {
    return schemaObjectExists(db, QStringLiteral("equipes_jours")) &&
           schemaObjectExists(db, QStringLiteral("equipes_lignes")) &&
           schemaObjectExists(db, QStringLiteral("equipes_noms"));
}

std::optional<QString> teamDayDateText(Database& db, const QDate& day) {
    if (!hasTeamHistory(db))
        return std::nullopt;
    Statement find = db.prepare(QStringLiteral("SELECT date FROM equipes_jours WHERE jour = ?1"));
    find.bind(1, storedDayText(day));
    if (!find.step())
        return std::nullopt;
    return find.text(0);
}

bool teamDayDated(Database& db, const QString& dateText) {
    if (!hasTeamHistory(db))
        return false;
    Statement find = db.prepare(QStringLiteral("SELECT 1 FROM equipes_jours WHERE date = ?1"));
    find.bind(1, dateText);
    return find.step();
}

bool writeTeamDay(Database& db, const TeamDayHead& head, const std::vector<TeamDayRow>& rows,
                  const std::vector<std::pair<quint32, QString>>& names) {
    upgradeSchema(db);
    const QString day = storedDayText(head.day);
    bool replaced = false;
    {
        Statement find =
            db.prepare(QStringLiteral("SELECT num FROM equipes_jours WHERE jour = ?1"));
        find.bind(1, day);
        if (find.step()) {
            const qint64 num = find.int64(0);
            find.reset();
            deleteTeamDay(db, num);
            replaced = true;
        }
    }
    // Whether this day is the latest kept: only then do its names replace the kept ones.
    bool latest = true;
    {
        Statement newer = db.prepare(QStringLiteral("SELECT 1 FROM equipes_jours WHERE jour > ?1"));
        newer.bind(1, day);
        latest = !newer.step();
    }
    Statement insertDay =
        db.prepare(QStringLiteral("INSERT INTO equipes_jours (jour, date, equipe, equipes, place) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5)"));
    insertDay.bind(1, day)
        .bind(2, head.dateText)
        .bind(3, qint64(head.ownTeam))
        .bind(4, head.teamCount)
        .bind(5, head.ownPlace)
        .run();
    const qint64 num = sqlite3_last_insert_rowid(db.handle());
    Statement insertRow =
        db.prepare(QStringLiteral("INSERT INTO equipes_lignes (jour, equipe, rang, points, wu) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5)"));
    for (const TeamDayRow& row : rows) {
        insertRow.bind(1, num)
            .bind(2, qint64(row.team))
            .bind(3, row.rank)
            .bind(4, row.score)
            .bind(5, row.wu)
            .run();
        insertRow.reset();
    }
    Statement insertName = db.prepare(
        latest
            ? QStringLiteral("INSERT INTO equipes_noms (equipe, nom) VALUES (?1, ?2) "
                             "ON CONFLICT (equipe) DO UPDATE SET nom = excluded.nom "
                             "WHERE nom IS NOT excluded.nom")
            : QStringLiteral("INSERT OR IGNORE INTO equipes_noms (equipe, nom) VALUES (?1, ?2)"));
    for (const auto& [team, name] : names) {
        insertName.bind(1, qint64(team)).bind(2, name).run();
        insertName.reset();
    }
    return replaced;
}

int pruneTeamDays(Database& db, int daysKept) {
    if (!hasTeamHistory(db))
        return 0;
    const std::optional<QDate> firstKept =
        firstDayKept(db, QStringLiteral("equipes_jours"), daysKept);
    if (!firstKept)
        return 0;
    std::vector<qint64> gone;
    {
        Statement select =
            db.prepare(QStringLiteral("SELECT num FROM equipes_jours WHERE jour < ?1"));
        select.bind(1, storedDayText(*firstKept));
        while (select.step())
            gone.push_back(select.int64(0));
    }
    for (const qint64 num : gone)
        deleteTeamDay(db, num);
    if (!gone.empty())
        removeUnusedTeamNames(db);
    return int(gone.size());
}

namespace {

// The days' heads with a valid calendar day, in the order asked for.
std::vector<StoredTeamDay> readTeamDayHeads(Database& db, const QString& order, qint64 limit) {
    std::vector<StoredTeamDay> days;
    Statement select = db.prepare(
        QStringLiteral("SELECT num, jour, date, equipe, equipes, place FROM equipes_jours "
                       "ORDER BY jour %1")
            .arg(order));
    while (select.step() && (limit < 0 || qint64(days.size()) < limit)) {
        StoredTeamDay day;
        day.head.num = select.int64(0);
        day.head.day = storedDay(select.text(1));
        day.head.dateText = select.text(2);
        day.head.ownTeam = quint32(select.int64(3));
        day.head.teamCount = select.int64(4);
        day.head.ownPlace = select.int64(5);
        if (day.head.day.isValid())
            days.push_back(std::move(day));
    }
    return days;
}

void readTeamDayRows(Database& db, std::vector<StoredTeamDay>& days) {
    Statement rows = db.prepare(
        QStringLiteral("SELECT equipe, rang, points, wu FROM equipes_lignes WHERE jour = ?1 "
                       "ORDER BY points DESC, equipe"));
    for (StoredTeamDay& day : days) {
        rows.bind(1, day.head.num);
        while (rows.step())
            day.rows.push_back(
                TeamDayRow{quint32(rows.int64(0)), rows.int64(1), rows.int64(2), rows.int64(3)});
        rows.reset();
    }
}

} // namespace

std::vector<StoredTeamDay> readTeamDays(Database& db) {
    if (!hasTeamHistory(db))
        return {};
    std::vector<StoredTeamDay> days = readTeamDayHeads(db, QString(), -1);
    readTeamDayRows(db, days);
    return days;
}

std::optional<StoredTeamDay> readLatestTeamDay(Database& db) {
    if (!hasTeamHistory(db))
        return std::nullopt;
    std::vector<StoredTeamDay> days = readTeamDayHeads(db, QStringLiteral("DESC"), 1);
    if (days.empty())
        return std::nullopt;
    readTeamDayRows(db, days);
    return std::move(days.front());
}

std::vector<StoredTeamDay> readTeamDaysOn(Database& db, const std::vector<QDate>& days) {
    if (!hasTeamHistory(db))
        return {};
    std::vector<StoredTeamDay> heads = readTeamDayHeads(db, QString(), -1);
    heads.erase(std::remove_if(heads.begin(), heads.end(),
                               [&days](const StoredTeamDay& day) {
                                   return std::find(days.begin(), days.end(), day.head.day) ==
                                          days.end();
                               }),
                heads.end());
    readTeamDayRows(db, heads);
    return heads;
}

std::vector<QDate> readTeamDayDates(Database& db) {
    std::vector<QDate> days;
    if (!hasTeamHistory(db))
        return days;
    Statement select = db.prepare(QStringLiteral("SELECT jour FROM equipes_jours ORDER BY jour"));
    while (select.step()) {
        const QDate day = storedDay(select.text(0));
        if (day.isValid())
            days.push_back(day);
    }
    return days;
}

QHash<quint32, QString> readTeamNames(Database& db) {
    QHash<quint32, QString> names;
    if (!hasTeamHistory(db))
        return names;
    Statement select = db.prepare(QStringLiteral("SELECT equipe, nom FROM equipes_noms"));
    while (select.step())
        names.insert(quint32(select.int64(0)), select.text(1));
    return names;
}

std::vector<quint32> readFollowedTeams(Database& db) {
    std::vector<quint32> teams;
    if (!schemaObjectExists(db, QStringLiteral("equipes_suivies")))
        return teams;
    Statement select =
        db.prepare(QStringLiteral("SELECT equipe FROM equipes_suivies ORDER BY equipe"));
    while (select.step())
        teams.push_back(quint32(select.int64(0)));
    return teams;
}

void writeFollowedTeams(Database& db, const std::vector<quint32>& teams) {
    std::optional<Transaction> own;
    if (sqlite3_get_autocommit(db.handle()) != 0)
        own.emplace(db);
    upgradeSchema(db);
    db.exec(QStringLiteral("DELETE FROM equipes_suivies"));
    Statement insert =
        db.prepare(QStringLiteral("INSERT OR IGNORE INTO equipes_suivies (equipe) VALUES (?1)"));
    for (const quint32 team : teams) {
        insert.bind(1, qint64(team)).run();
        insert.reset();
    }
    if (own)
        own->commit();
}

std::optional<qint64> memberPointsOfDay(Database& db, const QDate& day) {
    if (!schemaObjectExists(db, QStringLiteral("historique_jours")))
        return std::nullopt;
    Statement select =
        db.prepare(QStringLiteral("SELECT points FROM historique_jours WHERE jour = ?1"));
    select.bind(1, storedDayText(day));
    if (!select.step())
        return std::nullopt;
    return select.int64(0);
}

} // namespace vemo
