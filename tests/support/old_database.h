#pragma once

// A database as vemo 1.1 wrote it, before the history and the team number: built from
// tests/data/schema_avant_historique.sql straight through the engine, with rows in every
// table.
#include "support/test_db.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace fixture {

inline bool execute(sqlite3* handle, const QByteArray& sql) {
    return sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Writes the old database at path; false when the engine refused something.
inline bool writeOldDatabase(const QString& path) {
    QFile schema(vemo::test::dataFile(QStringLiteral("schema_avant_historique.sql")));
    if (!schema.open(QIODevice::ReadOnly))
        return false;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return false;
    }
    const bool written =
        execute(handle, schema.readAll()) &&
        execute(handle, "UPDATE parms SET path = 'D:\\Vemo', nb_rec = 25;"
                        "INSERT INTO vemo_jour VALUES (1, 'Zoé', 1001, '1 234', '56', '7', '');"
                        "INSERT INTO vemo_jour VALUES (2, 'Bob', 1002, '999', '5', '?\?\?', '');"
                        "INSERT INTO vemo_hier VALUES (1, 'Bob', 1002, '900', '4', '?\?\?', '');"
                        "UPDATE \"date-vemo-j\" SET date = '13/03/2024 06:00';"
                        "UPDATE \"date-vemo-j-1\" SET date = '12/03/2024 06:00';"
                        "INSERT INTO plieurs VALUES (7, 'Zoé', '9011101233');"
                        "INSERT INTO actifs VALUES (7, 'Zoé', -1, 0);"
                        "INSERT INTO missing VALUES ('Bob', 1002);");
    sqlite3_close(handle);
    return written;
}

// The tables of vemo 1.1, which the upgrade must leave as they were.
inline const QStringList& oldTables() {
    static const QStringList tables{"vemo_jour", "vemo_hier", "date-vemo-j", "date-vemo-j-1",
                                    "plieurs",   "actifs",    "missing"};
    return tables;
}

} // namespace fixture
