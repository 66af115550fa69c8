#pragma once

#include "store/fetch_store.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vemo {

class Database;

// The one settings row of table parms.
struct Settings {
    QString path;       // directory of the daily files; "null" until the user sets one
    double nbRec = 100; // page size as stored
};

inline const QString kPathNotSet = QStringLiteral("null");

Settings readSettings(Database& db);
void writeSettings(Database& db, const QString& path, double nbRec);

// The team number of the official summaries; none when not given (or when the database
// predates the setting). Numbers go from 0 (the default team) to 4294967295.
std::optional<quint32> readTeamNumber(Database& db);
// Days of history kept after an import; 0 keeps them all, and so does anything stored that is
// not a whole number from 1 up, or a database that predates the setting.
int readDaysKept(Database& db);
// "Relevés gardés": the latest calendar days whose every update is kept (older days keep their
// last); 0 keeps only each day's last. A database that predates it, or a stray value, keeps 14.
constexpr int kDefaultUpdatesKept = 14;
int readUpdatesKept(Database& db);
void writeUpdatesKept(Database& db, int days);
// Each writes one value in the settings row, inside the caller's transaction when one is open,
// adding the column first to a database that predates it.
void writeTeamNumber(Database& db, std::optional<quint32> team);
void writeDaysKept(Database& db, int days);
// What the settings dialog stores, in one transaction: all of it or nothing.
void writeAllSettings(Database& db, const QString& path, double nbRec, std::optional<quint32> team,
                      int daysKept);
// The same with the download settings, all in the one transaction.
void writeAllSettings(Database& db, const QString& path, double nbRec, std::optional<quint32> team,
                      int daysKept, const FetchSettings& fetch);
// The same with "Relevés gardés".
void writeAllSettings(Database& db, const QString& path, double nbRec, std::optional<quint32> team,
                      int daysKept, const FetchSettings& fetch, int updatesKept);
// The same with the pattern of "Sous-équipes" (empty: none), all in the one transaction.
void writeAllSettings(Database& db, const QString& path, double nbRec, std::optional<quint32> team,
                      int daysKept, const FetchSettings& fetch, int updatesKept,
                      const QString& subTeamPattern);

// The stored page size as the grids use it: the nearest whole number, a half going to the
// even neighbour, kept within 32 bits.
int pageSizeFrom(double nbRec);

} // namespace vemo
