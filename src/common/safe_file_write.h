#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace vemo {

// A file that a written file must never take the place of, and what it is, in French, as it
// reads after "Ce fichier est" ("la base de données ouverte").
struct ProtectedFile {
    QString path;
    QString what;
};

// Writes every byte to the open descriptor, checking each write, then has the system put them
// on the disk. False on the first failure, with the French reason in why.
bool writeAllAndSync(int fd, const QByteArray& bytes, QString* why);

// Writes the whole file or nothing: the bytes go to a new file beside the target, written,
// synced and closed with every step checked, which then takes the target's name. A failure
// leaves the file that had the name as it was. Refused, with nothing written: a target that
// exists and is not a regular file, that is protected against writing, or that is one of the
// protected files by whatever path (the same file, not the same name). A symbolic link is
// followed: the file it leads to is replaced, the link stays.
// ownerOnly: the file is made readable and writable by its owner alone (0600) from its
// creation, whatever the rights of the file it replaces, for a file that holds a secret.
bool writeFileSafely(const QString& path, const QByteArray& bytes,
                     const std::vector<ProtectedFile>& protectedFiles, QString* why,
                     bool ownerOnly = false);

// What every part of the program says when writeFileSafely() refused or failed.
QString notWrittenMessage(const QString& path, const QString& why);

} // namespace vemo
