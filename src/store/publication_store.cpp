#include "store/publication_store.h"

#include "store/database.h"
#include "store/schema_probe.h"
#include "store/schema_upgrade.h"

#include <optional>
#include <sqlite3.h>

namespace vemo {

namespace {

const QString kTable = QStringLiteral("publications");

QString dayKey(const QDate& day) {
    return day.toString(Qt::ISODate);
}

// Runs body inside the caller's transaction, or one of its own, with the table there.
template <typename Body> void inTransaction(Database& db, const Body& body) {
    std::optional<Transaction> own;
    if (sqlite3_get_autocommit(db.handle()) != 0)
        own.emplace(db);
    upgradeSchema(db);
    body();
    if (own)
        own->commit();
}

} // namespace

std::vector<PostedPart> readPostedParts(Database& db, const QDate& day, const QString& service) {
    std::vector<PostedPart> parts;
    if (!schemaObjectExists(db, kTable))
        return parts;
    Statement select =
        db.prepare(QStringLiteral("SELECT partie, envoye FROM publications "
                                  "WHERE jour = ?1 AND service = ?2 ORDER BY partie"));
    select.bind(1, dayKey(day)).bind(2, service);
    while (select.step()) {
        QDateTime sent = QDateTime::fromString(select.text(1), Qt::ISODate);
        sent.setTimeSpec(Qt::UTC);
        parts.push_back(PostedPart{int(select.int64(0)), sent});
    }
    return parts;
}

void recordPostedPart(Database& db, const QDate& day, const QString& service, int part,
                      const QDateTime& sentUtc) {
    inTransaction(db, [&] {
        db.prepare(QStringLiteral("INSERT OR REPLACE INTO publications (jour, service, partie, "
                                  "envoye) VALUES (?1, ?2, ?3, ?4)"))
            .bind(1, dayKey(day))
            .bind(2, service)
            .bind(3, part)
            .bind(4, sentUtc.toUTC().toString(Qt::ISODate))
            .run();
    });
}

void forgetPostedParts(Database& db, const QDate& day, const QString& service) {
    inTransaction(db, [&] {
        db.prepare(QStringLiteral("DELETE FROM publications WHERE jour = ?1 AND service = ?2"))
            .bind(1, dayKey(day))
            .bind(2, service)
            .run();
    });
}

} // namespace vemo
