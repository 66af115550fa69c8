#pragma once

// Helpers of the tests that break things: digests of a database's tables, large daily files,
// file modes; the built program is run through support/vemo_process.h.
#include "store/database.h"
#include "store/store_error.h"
#include "support/vemo_process.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace vemo::test {

inline bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

inline QStringList importArgs(const QString& file, const QString& db) {
    return {QStringLiteral("--import"), file, QStringLiteral("--db"), db};
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One digest per table (every row in storage order, each value with its type), plus one of
// the schema, read straight through the engine. An error comes back under the name "error".
using TableDigests = QMap<QString, QByteArray>;

inline TableDigests tableDigests(Database& db) {
    TableDigests digests;
    QStringList tables;
    {
        QCryptographicHash schema(QCryptographicHash::Sha1);
        Statement select = db.prepare(QStringLiteral(
            "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
        while (select.step()) {
            if (select.text(0) == QLatin1String("table"))
                tables << select.text(1);
            for (int c = 0; c < 4; ++c)
                schema.addData(select.text(c).toUtf8() + '\x1f');
            schema.addData("\x1e");
        }
        digests.insert(QStringLiteral("(schema)"), schema.result().toHex());
    }
    for (const QString& table : tables) {
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QByteArray sql =
            QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(quoted).toUtf8();
        // Straight through the engine's own bytes: a 100,000-row table in a blink.
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &select, nullptr) != SQLITE_OK) {
            digests.insert(table, QByteArray("unreadable: ") + sqlite3_errmsg(db.handle()));
            continue;
        }
        QCryptographicHash hash(QCryptographicHash::Sha1);
        qint64 rows = 0;
        const int columns = sqlite3_column_count(select);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const char type = char('0' + sqlite3_column_type(select, c));
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select, c));
                hash.addData(QByteArrayView(&type, 1));
                hash.addData(QByteArrayView(bytes, sqlite3_column_bytes(select, c)));
                hash.addData("\x1f");
            }
            ++rows;
        }
        const QByteArray failure =
            rc == SQLITE_DONE ? QByteArray() : QByteArray(" ") + sqlite3_errmsg(db.handle());
        sqlite3_finalize(select);
        digests.insert(table, hash.result().toHex() + ':' + QByteArray::number(rows) + failure);
    }
    return digests;
}

// Opens the file as the next start would (a journal left by a killed program is rolled back
// on the way) and digests it.
inline TableDigests tableDigests(const QString& path) {
    try {
        std::unique_ptr<Database> db = Database::open(path);
        return tableDigests(*db);
    } catch (const StoreError& error) {
        return {{QStringLiteral("error"), error.describe().toUtf8()}};
    }
}

// SQLite's own check of the whole file: "ok" when sound.
inline QString integrityCheck(const QString& path) {
    try {
        std::unique_ptr<Database> db = Database::open(path);
        Statement check = db->prepare(QStringLiteral("PRAGMA integrity_check"));
        QStringList lines;
        while (check.step())
            lines << check.text(0);
        return lines.join(QLatin1Char('\n'));
    } catch (const StoreError& error) {
        return error.describe();
    }
}

// A daily file of n lines (Windows-1252, CR LF), names with accents, a name in every tenth
// line from the register of registerNames(); day changes the points so two days differ.
inline QByteArray dailyFile(int n, int day = 1) {
    QByteArray bytes =
        "Statistiques FOLDING@HOME de l'\xE9quipe\r\nRang\tN\xB0\tPlieur\tPoints\tWU\r\n"
        "----------------------------------------\r\n";
    bytes.reserve(qsizetype(n) * 40 + 200);
    for (int line = 1; line <= n; ++line) {
        bytes += QByteArray::number(line) + '\t' + QByteArray::number(2000 + line) + '\t';
        bytes += line % 10 == 0 ? QByteArray("Connu_") : QByteArray("Pli\xE9ur_");
        bytes += QByteArray::number(line) + '\t' +
                 QByteArray::number(qint64(n - line + day) * 1234) + '\t' +
                 QByteArray::number(line % 700 + day) + "\r\n";
    }
    bytes += "----------------------------------------\r\n* 15/03/2024 06:0" +
             QByteArray::number(day % 10) + "\r\n";
    return bytes;
}

} // namespace vemo::test
