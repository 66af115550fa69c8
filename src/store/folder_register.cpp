#include "store/folder_register.h"

namespace vemo {

namespace {
FolderRecord folderFrom(const Statement& row) {
    return FolderRecord{row.int64(0), row.text(1), row.text(2)};
}
} // namespace

std::vector<FolderRecord> readFoldersByNumber(Database& db) {
    Statement select = db.prepare(QStringLiteral(
        "SELECT \"numéro\", plieur, plieur_ascii FROM plieurs ORDER BY \"numéro\", rowid"));
    std::vector<FolderRecord> folders;
    while (select.step())
        folders.push_back(folderFrom(select));
    return folders;
}

std::optional<qint64> lastStoredFolderNumber(Database& db) {
    Statement select =
        db.prepare(QStringLiteral("SELECT \"numéro\" FROM plieurs ORDER BY rowid DESC LIMIT 1"));
    if (!select.step())
        return std::nullopt;
    return select.int64(0);
}

std::optional<FolderRecord> findFolderByNumber(Database& db, qint64 numero) {
    Statement select = db.prepare(QStringLiteral("SELECT \"numéro\", plieur, plieur_ascii FROM "
                                                 "plieurs WHERE \"numéro\" = ?1 ORDER BY rowid LIMIT 1"));
    select.bind(1, numero);
    if (!select.step())
        return std::nullopt;
    return folderFrom(select);
}

void addFolder(Database& db, const FolderRecord& folder) {
    Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES (?1, ?2, ?3)"));
    insert.bind(1, folder.numero).bind(2, folder.plieur).bind(3, folder.plieurAscii).run();
}

qint64 countFolders(Database& db) {
    Statement count = db.prepare(QStringLiteral("SELECT count(*) FROM plieurs"));
    count.step();
    return count.int64(0);
}

FolderKeyLookup::FolderKeyLookup(Database& db)
    : m_select(db, QStringLiteral("SELECT \"numéro\" FROM plieurs WHERE plieur_ascii = ?1 "
                                  "ORDER BY rowid LIMIT 1")) {}

std::optional<qint64> FolderKeyLookup::find(const QString& key) {
    m_select.reset();
    m_select.bind(1, key);
    if (!m_select.step())
        return std::nullopt;
    const qint64 numero = m_select.int64(0);
    m_select.reset();
    return numero;
}

FolderKeyTable::FolderKeyTable(Database& db) {
    m_numbers.reserve(countFolders(db));
    // Only a text can equal the text key the look-up is made with.
    Statement select = db.prepare(
        QStringLiteral("SELECT plieur_ascii, \"numéro\" FROM plieurs WHERE typeof(plieur_ascii) = "
                       "'text' ORDER BY rowid"));
    while (select.step()) {
        const QString key = select.text(0);
        if (!m_numbers.contains(key))
            m_numbers.insert(key, select.int64(1));
    }
}

std::optional<qint64> FolderKeyTable::find(const QString& key) const {
    const auto found = m_numbers.constFind(key);
    if (found == m_numbers.cend())
        return std::nullopt;
    return *found;
}

} // namespace vemo
