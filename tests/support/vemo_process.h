#pragma once

// The built vemo run as a process, the one way every test does it: offscreen, its messages on
// standard error instead of boxes (as if OK had been pressed), without the toolkit's warnings,
// and when the tests run as root, optionally as a user that file permissions apply to.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace vemo::test {

// What the built vemo did when run as a process.
struct Run {
    int exitCode = -1; // -1: did not end in time, -2: crashed or was killed
    QString out;
    QString err;
};

// The user that root's tests run the program as, so that file permissions apply to it.
constexpr uid_t kUnprivilegedId = 65534;

bool runningAsRoot();
// Permissions only stop a user who is not root: as root, the program is run through setpriv,
// which needs the built program to be reachable by that user (not under a private home).
bool canRunUnprivileged();
// Makes a file or directory belong to the user the program runs as.
bool giveToProgramUser(const QString& path);

QProcessEnvironment programEnvironment();

// Starts the built program; unprivileged: as a user that file permissions apply to.
void startVemo(QProcess& process, const QStringList& args, bool unprivileged = false);
// Waits for a started program to end (killing it after timeoutMs) and collects its output.
Run finishVemo(QProcess& process, int timeoutMs = 120000);
// Runs the built program with these arguments to its end.
Run runVemo(const QStringList& args, bool unprivileged = false);
// Runs another built program (vemo_mkdb) or vemo itself from workingDir, the same way.
Run runProgramIn(const QString& program, const QStringList& args, const QString& workingDir);

} // namespace vemo::test
