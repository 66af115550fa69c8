#pragma once

#include <QString>

namespace vemo {

// The program is two executables: `vemo`, which users start and which runs the commands that
// need only the core, and the full program, which holds the windows, the pictures and the
// downloads. In a build directory they lie side by side; installed, the full program lives in
// a directory of its own.

// The full program's path, seen from the directory of `vemo`.
QString fullProgramPath(const QString& launcherDir);
// The directory of `vemo`, seen from the full program's own: the installed base and its
// template are found from there, whichever of the two is running.
QString launcherDirectory(const QString& fullProgramDir);

} // namespace vemo
