#include "store/schema_upgrade.h"

#include "store/database.h"
#include "store/schema_probe.h"

#include <QByteArray>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace vemo {

namespace {

// One addition: a column of an existing table, or a whole table or view (column empty).
struct Addition {
    const char* object;
    const char* column;
    const char* sql;
};

// In the order they must be made: the view reads the tables before it.
const Addition kAdditions[] = {
    {"parms", "equipe", "ALTER TABLE parms ADD COLUMN equipe INTEGER"},
    {"parms", "jours_gardes", "ALTER TABLE parms ADD COLUMN jours_gardes INTEGER DEFAULT 0"},
    {"plieurs_noms", nullptr,
     "CREATE TABLE plieurs_noms (\n"
     "    \"numéro\"     INTEGER,\n"
     "    plieur       TEXT,\n"
     "    plieur_ascii TEXT\n"
     ");\n"
     "CREATE INDEX idx_noms_numero ON plieurs_noms(\"numéro\");\n"
     "CREATE INDEX idx_noms_ascii  ON plieurs_noms(plieur_ascii)"},
    {"parms", "url_membres", "ALTER TABLE parms ADD COLUMN url_membres TEXT"},
    {"parms", "url_equipes", "ALTER TABLE parms ADD COLUMN url_equipes TEXT"},
    {"parms", "jours_cache", "ALTER TABLE parms ADD COLUMN jours_cache INTEGER DEFAULT 7"},
    {"parms", "jours_sans_points",
     "ALTER TABLE parms ADD COLUMN jours_sans_points INTEGER DEFAULT 2"},
    {"telechargements", nullptr,
     "CREATE TABLE telechargements (\n"
     "    adresse TEXT PRIMARY KEY,\n"
     "    etag    TEXT,\n"
     "    modifie TEXT\n"
     ")"},
    {"historique_noms", nullptr,
     "CREATE TABLE historique_noms (\n"
     "    num    INTEGER PRIMARY KEY,\n"
     "    plieur TEXT NOT NULL UNIQUE\n"
     ")"},
    {"historique_jours", nullptr,
     "CREATE TABLE historique_jours (\n"
     "    num      INTEGER PRIMARY KEY,\n"
     "    jour     TEXT NOT NULL UNIQUE,\n"
     "    premiere INTEGER NOT NULL,\n"
     "    lignes   INTEGER NOT NULL,\n"
     "    points   INTEGER NOT NULL,\n"
     "    plieurs  BLOB NOT NULL\n"
     ")"},
    {"historique_lignes", nullptr,
     "CREATE TABLE historique_lignes (\n"
     "    num     INTEGER PRIMARY KEY,\n"
     "    jour    INTEGER NOT NULL,\n"
     "    pos     INTEGER,\n"
     "    plieur  INTEGER NOT NULL,\n"
     "    folding INTEGER,\n"
     "    points  INTEGER,\n"
     "    wu      INTEGER\n"
     ")"},
    // The rows without a number are few: the team's daily gain finds them without reading
    // every row.
    {"idx_lignes_sans_points", nullptr,
     "CREATE INDEX idx_lignes_sans_points ON historique_lignes(num) WHERE points IS NULL"},
    {"historique", nullptr,
     "CREATE VIEW historique AS\n"
     "    SELECT j.jour AS jour, l.pos AS pos, n.plieur AS plieur, l.folding AS folding,\n"
     "           l.points AS points, l.wu AS wu\n"
     "    FROM historique_lignes AS l\n"
     "    JOIN historique_jours AS j ON j.num = l.jour\n"
     "    JOIN historique_noms AS n ON n.num = l.plieur"},
    {"equipes_noms", nullptr,
     "CREATE TABLE equipes_noms (\n"
     "    equipe INTEGER PRIMARY KEY,\n"
     "    nom    TEXT NOT NULL\n"
     ")"},
    {"equipes_jours", nullptr,
     "CREATE TABLE equipes_jours (\n"
     "    num      INTEGER PRIMARY KEY,\n"
     "    jour     TEXT NOT NULL UNIQUE,\n"
     "    date     TEXT NOT NULL,\n"
     "    equipe   INTEGER NOT NULL,\n"
     "    equipes  INTEGER NOT NULL,\n"
     "    place    INTEGER NOT NULL\n"
     ")"},
    {"equipes_lignes", nullptr,
     "CREATE TABLE equipes_lignes (\n"
     "    jour   INTEGER NOT NULL,\n"
     "    equipe INTEGER NOT NULL,\n"
     "    rang   INTEGER NOT NULL,\n"
     "    points INTEGER NOT NULL,\n"
     "    wu     INTEGER NOT NULL,\n"
     "    PRIMARY KEY (jour, equipe)\n"
     ") WITHOUT ROWID"},
    {"parms", "sous_equipes", "ALTER TABLE parms ADD COLUMN sous_equipes TEXT"},
    {"equipes_suivies", nullptr,
     "CREATE TABLE equipes_suivies (\n"
     "    equipe INTEGER PRIMARY KEY\n"
     ")"},
    {"historique_jours", "officiel",
     "ALTER TABLE historique_jours ADD COLUMN officiel INTEGER NOT NULL DEFAULT 0"},
    // The updates: each official summary kept with its instant (seconds since 1970, UTC);
    // its rows hold only the members whose points or work units changed since the update
    // before it.
    {"parms", "releves_gardes", "ALTER TABLE parms ADD COLUMN releves_gardes INTEGER DEFAULT 14"},
    {"historique_releves", nullptr,
     "CREATE TABLE historique_releves (\n"
     "    instant INTEGER PRIMARY KEY,\n"
     "    jour    TEXT NOT NULL,\n"
     "    date    TEXT NOT NULL,\n"
     "    points  INTEGER NOT NULL,\n"
     "    membres INTEGER NOT NULL\n"
     ")"},
    {"historique_releves_lignes", nullptr,
     "CREATE TABLE historique_releves_lignes (\n"
     "    releve INTEGER NOT NULL,\n"
     "    plieur INTEGER NOT NULL,\n"
     "    points INTEGER,\n"
     "    wu     INTEGER,\n"
     "    PRIMARY KEY (releve, plieur)\n"
     ") WITHOUT ROWID"},
    // A member's figures at an update are found from the member, not by reading every row.
    {"idx_releves_plieur", nullptr,
     "CREATE INDEX idx_releves_plieur ON historique_releves_lignes(plieur, releve)"},
    {"equipes_releves", nullptr,
     "CREATE TABLE equipes_releves (\n"
     "    instant INTEGER PRIMARY KEY,\n"
     "    jour    TEXT NOT NULL,\n"
     "    equipe  INTEGER NOT NULL,\n"
     "    rang    INTEGER NOT NULL,\n"
     "    points  INTEGER NOT NULL,\n"
     "    wu      INTEGER NOT NULL\n"
     ")"},
    {"publications", nullptr,
     "CREATE TABLE publications (\n"
     "    jour    TEXT NOT NULL,\n"
     "    service TEXT NOT NULL,\n"
     "    partie  INTEGER NOT NULL,\n"
     "    envoye  TEXT NOT NULL,\n"
     "    PRIMARY KEY (jour, service, partie)\n"
     ") WITHOUT ROWID"},
};

std::vector<const Addition*> missingAdditions(Database& db) {
    std::vector<const Addition*> missing;
    for (const Addition& addition : kAdditions) {
        const QString object = QString::fromUtf8(addition.object);
        const bool present =
            addition.column ? columnExists(db, object, QString::fromUtf8(addition.column))
            : QByteArray(addition.sql).startsWith("CREATE INDEX") ? indexExists(db, object)
                                                                  : schemaObjectExists(db, object);
        if (!present)
            missing.push_back(&addition);
    }
    return missing;
}

} // namespace

void upgradeSchema(Database& db) {
    if (missingAdditions(db).empty())
        return;
    std::optional<Transaction> own;
    if (sqlite3_get_autocommit(db.handle()) != 0)
        own.emplace(db);
    // Asked again under the write lock: another program may have upgraded the file meanwhile.
    for (const Addition* addition : missingAdditions(db))
        db.exec(QString::fromUtf8(addition->sql));
    if (own)
        own->commit();
}

} // namespace vemo
