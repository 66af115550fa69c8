/*
 * Lets each of the two executables find the other: a file lying beside it wins, and otherwise a
 * relative path fixed at build time is joined to its directory.
 */
#include "app/program_files.h"

#include <QDir>
#include <QFileInfo>

namespace vemo {

namespace {

const QString kFullProgramName = QStringLiteral("vemo-full");

} // namespace

QString fullProgramPath(const QString& launcherDir) {
    const QString beside = QDir(launcherDir).filePath(kFullProgramName);
    if (QFileInfo(beside).isFile())
        return beside;
    // Nothing checks that the program exists at this path.
    return QDir::cleanPath(launcherDir + QStringLiteral("/" VEMO_FULL_PROGRAM_FROM_LAUNCHER "/") +
                           kFullProgramName);
}

QString launcherDirectory(const QString& fullProgramDir) {
    if (QFileInfo(QDir(fullProgramDir).filePath(QStringLiteral("vemo"))).isFile())
        return fullProgramDir;
    return QDir::cleanPath(fullProgramDir + QStringLiteral("/" VEMO_LAUNCHER_FROM_FULL_PROGRAM));
}

} // namespace vemo
