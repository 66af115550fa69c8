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
    // The keys lie one after the other in one text and are found through an open-addressed
    // table: a register of tens of thousands of folders is read, searched and let go without
    // an allocation per key.
    struct Slot {
        size_t hash = 0;
        qsizetype at = -1; // where the key begins in m_keys; -1: a free slot
        qsizetype length = 0;
        qint64 number = 0;
    };
    // The slot that holds key, or the free one where it would go.
    size_t indexFor(QStringView key, size_t hash) const;
    // The first folder found with a key keeps it.
    void insert(const QString& key, qint64 number);
    QString m_keys;
    std::vector<Slot> m_slots; // a power of two, never more than half full
    size_t m_count = 0;
};

} // namespace vemo
