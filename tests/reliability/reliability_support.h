#pragma once

// Helpers of the tests that break things: the built program run as a process (as an
// unprivileged user when the tests run as root), digests of a database's tables, large daily
// files.
#include "store/database.h"
#include "store/store_error.h"
#include "widgets/message_box.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemo::test {

// The user that root's tests run the program as, so that file permissions apply to it.
constexpr uid_t kUnprivilegedId = 65534;

inline bool runningAsRoot() {
    return geteuid() == 0;
}

// Permissions only stop a user who is not root: as root, the program is run through setpriv,
// which needs the built program to be reachable by that user (not under a private home).
inline bool canRunUnprivileged() {
    if (!runningAsRoot())
        return true;
    static const bool can = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            return false;
        QProcess probe;
        probe.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=%1").arg(kUnprivilegedId),
                     QStringLiteral("--regid=%1").arg(kUnprivilegedId),
                     QStringLiteral("--clear-groups"), QStringLiteral(VEMO_EXECUTABLE),
                     QStringLiteral("--help")});
        return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }();
    return can;
}

// Makes a file or directory belong to the user the program runs as.
inline bool giveToProgramUser(const QString& path) {
    if (!runningAsRoot())
        return true;
    return ::chown(QFile::encodeName(path).constData(), kUnprivilegedId, kUnprivilegedId) == 0;
}

inline bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

struct ProgramRun {
    int exitCode = -1; // -1: did not end in time, -2: crashed or was killed
    QString out;
    QString err;
};

inline QProcessEnvironment programEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(kMessagesToStderrVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.warning=false"));
    // The unprivileged user has no home of its own.
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    return env;
}

// Starts the built program; unprivileged: as a user that file permissions apply to.
inline void startProgram(QProcess& process, const QStringList& args, bool unprivileged = false) {
    process.setProcessEnvironment(programEnvironment());
    if (unprivileged && runningAsRoot()) {
        process.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=%1").arg(kUnprivilegedId),
                                  QStringLiteral("--regid=%1").arg(kUnprivilegedId),
                                  QStringLiteral("--clear-groups"),
                                  QStringLiteral(VEMO_EXECUTABLE)} +
                          args);
    } else {
        process.start(QStringLiteral(VEMO_EXECUTABLE), args);
    }
}

inline ProgramRun finishProgram(QProcess& process, int timeoutMs = 120000) {
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

inline ProgramRun runProgram(const QStringList& args, bool unprivileged = false) {
    QProcess process;
    startProgram(process, args, unprivileged);
    return finishProgram(process);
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
