#pragma once

#include <QString>

namespace vemo {

class Database;

// The one settings row of table parms.
struct Settings {
    QString path;        // directory of the daily files; "null" until the user sets one
    double nbRec = 100;  // page size as stored
};

inline const QString kPathNotSet = QStringLiteral("null");

Settings readSettings(Database& db);
void writeSettings(Database& db, const QString& path, double nbRec);

// The stored page size as the grids use it: the nearest whole number, a half going to the
// even neighbour, kept within 32 bits.
int pageSizeFrom(double nbRec);

} // namespace vemo
