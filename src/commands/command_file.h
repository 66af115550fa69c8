#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace vemo {

class Database;

// What every command that writes a file shares: the base opened and read, the file written
// through the safe writer, and the French messages of each step on standard error.

// Opens the base and runs read on it. False when the base could not be opened or read, the
// reason on standard error; "what" is what was read, as it reads after "Impossible de lire"
// ("l'historique").
bool readBaseForCommand(const QString& dbPath, const QString& what,
                        const std::function<void(Database&)>& read);

// Writes the bytes through the safe writer, refusing the base's own files. False when refused
// or not written, the reason on standard error.
bool writeCommandFile(const QString& dbPath, const QString& path, const QByteArray& bytes);

// The history holds no day yet; consequence says what was written all the same.
QString emptyHistoryMessage(const QString& consequence);

} // namespace vemo
