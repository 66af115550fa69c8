#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QFile;

namespace vemo {

// File names as the system gives them: bytes, not always valid UTF-8. A name is held as text
// whose bytes that are not UTF-8 each stand as one character of their own (U+DC80 to U+DCFF,
// which no valid text holds), so that the very same bytes are opened again.

// The name of the system's bytes (a command line's argument, a directory's entry).
QString fileNameFromBytes(QByteArrayView bytes);
// The system's bytes of a name.
QByteArray fileNameBytes(const QString& name);
// The name as the messages show it: a byte that is not UTF-8 as its Windows-1252 character,
// the system's separators.
QString shownFileName(const QString& name);

// What stands at a name.
enum class FileKind { Missing, Directory, Other };
FileKind fileKind(const QString& name);

// Opens the file of that name for reading, whatever its bytes; false with why saying why.
bool openForReading(QFile& file, const QString& name, QString& why);

} // namespace vemo
