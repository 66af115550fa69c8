#include "common/file_location.h"

#include <QDir>
#include <QFileInfo>

namespace vemo {

namespace {

// As the system gives up on a longer chain of links.
constexpr int kMostLinks = 40;

} // namespace

QString canonicalLocation(const QString& path) {
    QFileInfo file(path);
    // A dangling link leads to where its target would be.
    for (int hops = 0; file.isSymLink() && !file.exists() && hops < kMostLinks; ++hops)
        file.setFile(file.symLinkTarget());
    QString canonical = file.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString directory = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (directory.isEmpty())
        return QDir::cleanPath(file.absoluteFilePath());
    return QDir(directory).filePath(file.fileName());
}

} // namespace vemo
