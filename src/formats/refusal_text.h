#pragma once

#include <QString>

namespace vemo {

// The reasons of a daily file refused, whatever its format. Each stands for that file alone:
// a caller that refuses it for the whole base says so with withBaseUnchanged().

// The reason followed by the sentence saying that the base was left as it was.
QString withBaseUnchanged(const QString& reason);
// The message without that sentence, where something else of the run did change the base.
QString withoutBaseUnchanged(QString message);

// "Impossible d'ouvrir le fichier « F » : why."
QString cannotOpenFileText(const QString& file, const QString& why);
// The read stopped by an error at line.
QString readErrorText(const QString& file, qint64 line, const QString& why);
// The file refused at line, for reason.
QString refusedAtLineText(const QString& file, qint64 line, const QString& reason);

} // namespace vemo
