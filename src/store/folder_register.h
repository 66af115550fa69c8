#pragma once

#include "store/database.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace vemo {

// One row of plieurs: a registered folder.
struct FolderRecord {
    qint64 numero = 0;
    QString plieur;
    QString plieurAscii; // the name key the daily import looks the folder up by
};

// The whole register in ascending number order.
std::vector<FolderRecord> readFoldersByNumber(Database& db);
// The number of the last folder in storage order, if any.
std::optional<qint64> lastStoredFolderNumber(Database& db);
std::optional<FolderRecord> findFolderByNumber(Database& db, qint64 numero);
void addFolder(Database& db, const FolderRecord& folder);
qint64 countFolders(Database& db);
// The first folder (in storage order) with that name key, as the daily import finds it.
std::optional<FolderRecord> findFolderByKey(Database& db, const QString& key);
// Writes the name key of the folder findFolderByNumber() gives for that number.
void setFolderKeyByNumber(Database& db, qint64 numero, const QString& key);

// Whether some folder has that number.
bool folderNumberTaken(Database& db, qint64 numero);
// The smallest whole number from `from` to `to` that no folder has, searched upwards from the
// numbers in use; none when every one is taken.
std::optional<qint64> smallestFreeFolderNumber(Database& db, qint64 from, qint64 to);

// A register row as the key upgrade sees it.
struct StoredFolderKey {
    qint64 rowid = 0;
    QString plieur;
    QString plieurAscii;
};
// The rows whose name holds a character beyond U+00FF or one of U+0080 to U+009F (a name of
// other characters only is in NFC and all in Windows-1252, so it gives the same key under every
// rule) and whose key holds "63": the older rule wrote 63 (a question mark) for every character
// outside Windows-1252, so a key without it is none of the older forms. Some current keys and
// some Windows-1252 names come too (€, Œ...); the caller tells them apart.
std::vector<StoredFolderKey> readFolderKeysToCheck(Database& db);

// Writes name keys by rowid through one prepared statement.
class FolderKeyWriter {
public:
    explicit FolderKeyWriter(Database& db);
    void set(qint64 rowid, const QString& key);

private:
    Statement m_update;
};

// Finds register numbers by name key, one prepared statement for a whole import.
class FolderKeyLookup {
public:
    explicit FolderKeyLookup(Database& db);
    // The number of the first folder (in storage order) with that key.
    std::optional<qint64> find(const QString& key);

private:
    Statement m_select;
};

// The register's name keys with their numbers, read in one pass for a whole import: each name
// of the day is then found without a query, and what is held grows with the register, not with
// the day's list. A key held by several folders gives the first one in storage order, as
// FolderKeyLookup does; the keys of former names (plieurs_noms) come after every present one.
class FolderKeyTable {
public:
    explicit FolderKeyTable(Database& db);
    std::optional<qint64> find(const QString& key) const;

private:
    QHash<QString, qint64> m_numbers;
};

} // namespace vemo
