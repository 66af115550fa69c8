#include "store/fetch_store.h"

#include "store/database.h"
#include "store/schema_probe.h"
#include "store/schema_upgrade.h"
#include "store/store_error.h"

#include <optional>
#include <sqlite3.h>

namespace vemo {

namespace {

// A whole number from 1 up stored in that column; anything else is no setting.
std::optional<int> readDays(Database& db, const char* column) {
    const QString name = QString::fromLatin1(column);
    if (!columnExists(db, QStringLiteral("parms"), name))
        return std::nullopt;
    Statement select = db.prepare(
        QStringLiteral("SELECT %1 FROM parms WHERE typeof(%1) = 'integer' AND %1 BETWEEN 1 AND "
                       "2147483647 AND rowid = (SELECT min(rowid) FROM parms)")
            .arg(name));
    return select.step() ? std::optional<int>(int(select.int64(0))) : std::nullopt;
}

std::optional<QString> readText(Database& db, const char* column) {
    const QString name = QString::fromLatin1(column);
    if (!columnExists(db, QStringLiteral("parms"), name))
        return std::nullopt;
    Statement select = db.prepare(
        QStringLiteral("SELECT %1 FROM parms WHERE typeof(%1) = 'text' AND length(trim(%1)) > 0 "
                       "AND rowid = (SELECT min(rowid) FROM parms)")
            .arg(name));
    return select.step() ? std::optional<QString>(select.text(0).trimmed()) : std::nullopt;
}

// Runs body inside the caller's transaction, or one of its own.
template <typename Body> void inTransaction(Database& db, const Body& body) {
    std::optional<Transaction> own;
    if (sqlite3_get_autocommit(db.handle()) != 0)
        own.emplace(db);
    body();
    if (own)
        own->commit();
}

} // namespace

FetchSettings readFetchSettings(Database& db) {
    FetchSettings settings;
    if (const auto url = readText(db, "url_membres"))
        settings.userUrl = *url;
    if (const auto url = readText(db, "url_equipes"))
        settings.teamUrl = *url;
    if (const auto days = readDays(db, "jours_cache"))
        settings.cacheDays = *days;
    if (const auto days = readDays(db, "jours_sans_points"))
        settings.idleDays = *days;
    return settings;
}

void writeFetchSettings(Database& db, const FetchSettings& settings) {
    inTransaction(db, [&] {
        upgradeSchema(db);
        Statement update = db.prepare(
            QStringLiteral("UPDATE parms SET url_membres = ?1, url_equipes = ?2, jours_cache = ?3, "
                           "jours_sans_points = ?4 WHERE rowid = (SELECT min(rowid) FROM parms)"));
        // The official addresses are kept as no setting, so that the program's own follow it.
        if (settings.userUrl == kOfficialUserSummaryUrl)
            update.bindNull(1);
        else
            update.bind(1, settings.userUrl);
        if (settings.teamUrl == kOfficialTeamSummaryUrl)
            update.bindNull(2);
        else
            update.bind(2, settings.teamUrl);
        update.bind(3, settings.cacheDays).bind(4, settings.idleDays).run();
        if (db.changes() == 0)
            throw StoreError(1, QStringLiteral("no current record: parms"),
                             QStringLiteral("parms"));
    });
}

DownloadMark readDownloadMark(Database& db, const QString& url) {
    DownloadMark mark;
    if (!schemaObjectExists(db, QStringLiteral("telechargements")))
        return mark;
    Statement select =
        db.prepare(QStringLiteral("SELECT etag, modifie FROM telechargements WHERE adresse = ?1"));
    select.bind(1, url);
    if (select.step()) {
        mark.etag = select.text(0);
        mark.lastModified = select.text(1);
    }
    return mark;
}

void writeDownloadMark(Database& db, const QString& url, const DownloadMark& mark) {
    inTransaction(db, [&] {
        upgradeSchema(db);
        Statement replace = db.prepare(QStringLiteral(
            "INSERT OR REPLACE INTO telechargements (adresse, etag, modifie) VALUES (?1, ?2, ?3)"));
        replace.bind(1, url);
        if (mark.etag.isEmpty())
            replace.bindNull(2);
        else
            replace.bind(2, mark.etag);
        if (mark.lastModified.isEmpty())
            replace.bindNull(3);
        else
            replace.bind(3, mark.lastModified);
        replace.run();
    });
}

} // namespace vemo
