#pragma once

#include <QString>

namespace vemo {

// The texts of a daily file refused, whatever its format; each ends by saying that the base
// was left as it was.

// "Impossible d'ouvrir le fichier « F » : why."
QString cannotOpenFileText(const QString& file, const QString& why);
// The read stopped by an error at line.
QString readErrorText(const QString& file, qint64 line, const QString& why);
// The file refused at line, for reason.
QString refusedAtLineText(const QString& file, qint64 line, const QString& reason);

} // namespace vemo
