/*
 * Gives commands their two steps: run a reading callback on a freshly opened base, then write the
 * result to a file. A StoreError or a failed write becomes a message on standard error and a false
 * result, so the caller only has to pick its exit status.
 */
#include "commands/command_file.h"

#include "common/console_lines.h"
#include "common/safe_file_write.h"
#include "store/database.h"
#include "store/database_files.h"
#include "store/open_failure.h"
#include "store/store_error.h"

#include <QDir>
#include <cstdio>
#include <memory>

namespace vemo {

bool readBaseForCommand(const QString& dbPath, const QString& what,
                        const std::function<void(Database&)>& read) {
    // The base is destroyed when this function returns, so read must copy out what it needs.
    std::unique_ptr<Database> db;
    try {
        db = Database::open(dbPath);
    } catch (const StoreError& error) {
        printLine(stderr, describeOpenFailure(dbPath, error));
        return false;
    }
    // A separate try, so that a failed read is not reported as a failed open.
    try {
        read(*db);
    } catch (const StoreError& error) {
        printLine(stderr, QStringLiteral("Impossible de lire %1 dans la base\n%2\n\n%3")
                              .arg(what, QDir::toNativeSeparators(dbPath), error.describe()));
        return false;
    }
    return true;
}

bool writeCommandFile(const QString& dbPath, const QString& path, const QByteArray& bytes) {
    QString why;
    if (writeFileSafely(path, bytes, databaseFiles(dbPath), &why))
        return true;
    printLine(stderr, notWrittenMessage(path, why));
    return false;
}

QString emptyHistoryMessage(const QString& consequence) {
    return QStringLiteral("L'historique est vide : aucune journée n'a encore été importée "
                          "(vemo --historique DOSSIER ou une mise à jour l'alimentent).\n") +
           consequence;
}

} // namespace vemo
