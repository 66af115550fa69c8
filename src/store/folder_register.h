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
    QString plieurAscii;  // the name key the daily import looks the folder up by
};

// The whole register in ascending number order.
std::vector<FolderRecord> readFoldersByNumber(Database& db);
// The number of the last folder in storage order, if any.
std::optional<qint64> lastStoredFolderNumber(Database& db);
std::optional<FolderRecord> findFolderByNumber(Database& db, qint64 numero);
void addFolder(Database& db, const FolderRecord& folder);
qint64 countFolders(Database& db);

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
// FolderKeyLookup does.
class FolderKeyTable {
public:
    explicit FolderKeyTable(Database& db);
    std::optional<qint64> find(const QString& key) const;

private:
    QHash<QString, qint64> m_numbers;
};

} // namespace vemo
