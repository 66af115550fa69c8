#pragma once

#include "common/safe_file_write.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace vemo {

// Asks for the file to save to, starting from suggested; empty when the user gives up. The
// windows that save a file take one, so that tests answer without a dialog.
using FileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;

// The save dialog: titled caption, starting from suggested, whose suffix is added to a name
// typed without one; filter, when given, lists the kinds of file shown.
QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter = QString());

// A file a window saves: written through the safe writer, refusing the protected files, then
// a message box says why it was not written, or "savedText" and the file's path.
bool saveFileFromWindow(QWidget* parent, const QString& path, const QByteArray& bytes,
                        const std::vector<ProtectedFile>& protectedFiles, const QString& savedText);

} // namespace vemo
