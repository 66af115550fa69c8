#include "store/register_names.h"

#include "store/database.h"
#include "store/schema_probe.h"

#include <algorithm>

namespace vemo {

namespace {

bool hasFormerNames(Database& db) {
    return schemaObjectExists(db, QStringLiteral("plieurs_noms"));
}

} // namespace

std::vector<RegisterName> readRegisterNames(Database& db) {
    std::vector<RegisterName> names;
    {
        Statement select = db.prepare(QStringLiteral(
            "SELECT \"numéro\", plieur FROM plieurs WHERE typeof(plieur) = 'text' ORDER BY rowid"));
        while (select.step())
            names.push_back(RegisterName{select.int64(0), select.text(1)});
    }
    if (!hasFormerNames(db))
        return names;
    Statement select =
        db.prepare(QStringLiteral("SELECT \"numéro\", plieur FROM plieurs_noms WHERE "
                                  "typeof(plieur) = 'text' ORDER BY rowid"));
    while (select.step())
        names.push_back(RegisterName{select.int64(0), select.text(1)});
    return names;
}

std::vector<QString> readNamesOfNumber(Database& db, qint64 numero) {
    std::vector<QString> names;
    for (const RegisterName& name : readRegisterNames(db))
        if (name.numero == numero &&
            std::find(names.begin(), names.end(), name.plieur) == names.end())
            names.push_back(name.plieur);
    return names;
}

std::optional<MemberRecord> findFormerNameByKey(Database& db, const QString& key) {
    if (!hasFormerNames(db))
        return std::nullopt;
    Statement select =
        db.prepare(QStringLiteral("SELECT \"numéro\", plieur, plieur_ascii FROM plieurs_noms WHERE "
                                  "plieur_ascii = ?1 ORDER BY rowid LIMIT 1"));
    select.bind(1, key);
    if (!select.step())
        return std::nullopt;
    return MemberRecord{select.int64(0), select.text(1), select.text(2)};
}

void addFormerName(Database& db, const MemberRecord& former) {
    deleteFormerName(db, former.numero, former.plieur);
    Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO plieurs_noms (\"numéro\", plieur, plieur_ascii) VALUES (?1, ?2, ?3)"));
    insert.bind(1, former.numero).bind(2, former.plieur).bind(3, former.plieurAscii).run();
}

void deleteFormerName(Database& db, qint64 numero, const QString& plieur) {
    Statement remove = db.prepare(
        QStringLiteral("DELETE FROM plieurs_noms WHERE \"numéro\" = ?1 AND plieur = ?2"));
    remove.bind(1, numero).bind(2, plieur).run();
}

void setMemberName(Database& db, qint64 numero, const QString& plieur, const QString& key) {
    Statement update = db.prepare(QStringLiteral(
        "UPDATE plieurs SET plieur = ?1, plieur_ascii = ?2 WHERE rowid = (SELECT rowid FROM "
        "plieurs WHERE \"numéro\" = ?3 ORDER BY rowid LIMIT 1)"));
    update.bind(1, plieur).bind(2, key).bind(3, numero).run();
    Statement actifs = db.prepare(QStringLiteral("UPDATE actifs SET plieur = ?1 WHERE ref = ?2"));
    actifs.bind(1, plieur).bind(2, numero).run();
}

qint64 deleteMemberNumber(Database& db, qint64 numero) {
    Statement members = db.prepare(QStringLiteral("DELETE FROM plieurs WHERE \"numéro\" = ?1"));
    members.bind(1, numero).run();
    const qint64 removed = db.changes();
    Statement actifs = db.prepare(QStringLiteral("DELETE FROM actifs WHERE ref = ?1"));
    actifs.bind(1, numero).run();
    if (hasFormerNames(db)) {
        Statement former =
            db.prepare(QStringLiteral("DELETE FROM plieurs_noms WHERE \"numéro\" = ?1"));
        former.bind(1, numero).run();
    }
    return removed;
}

bool rankingHoldsName(Database& db, const QString& plieur) {
    Statement select = db.prepare(
        QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM vemo_jour WHERE plieur = ?1) OR "
                       "EXISTS (SELECT 1 FROM vemo_hier WHERE plieur = ?1)"));
    select.bind(1, plieur);
    return select.step();
}

} // namespace vemo
