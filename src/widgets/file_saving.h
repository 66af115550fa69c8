#pragma once

#include "common/safe_file_write.h"

#include <QByteArray>
#include <QString>
#include <vector>

class QWidget;

namespace vemo {

// A file a window saves: written through the safe writer, refusing the protected files, then
// a message box says why it was not written, or "savedText" and the file's path.
bool saveFileFromWindow(QWidget* parent, const QString& path, const QByteArray& bytes,
                        const std::vector<ProtectedFile>& protectedFiles, const QString& savedText);

} // namespace vemo
