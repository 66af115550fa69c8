#include "support/vemo_process.h"

#include <QFile>
#include <QStandardPaths>
#include <unistd.h>

namespace vemo::test {

namespace {

QStringList unprivilegedPrefix() {
    return {QStringLiteral("--reuid=%1").arg(kUnprivilegedId),
            QStringLiteral("--regid=%1").arg(kUnprivilegedId), QStringLiteral("--clear-groups"),
            QStringLiteral(VEMO_EXECUTABLE)};
}

} // namespace

bool runningAsRoot() {
    return geteuid() == 0;
}

bool canRunUnprivileged() {
    if (!runningAsRoot())
        return true;
    static const bool can = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            return false;
        QProcess probe;
        probe.start(QStringLiteral("setpriv"), unprivilegedPrefix() << QStringLiteral("--help"));
        return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }();
    return can;
}

bool giveToProgramUser(const QString& path) {
    if (!runningAsRoot())
        return true;
    return ::chown(QFile::encodeName(path).constData(), kUnprivilegedId, kUnprivilegedId) == 0;
}

QProcessEnvironment programEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VEMO_MESSAGES_TO_STDERR"), QStringLiteral("1"));
    // Only the program's own messages on standard error, not the toolkit's warnings.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.warning=false"));
    // The unprivileged user has no home of its own.
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    return env;
}

void startVemo(QProcess& process, const QStringList& args, bool unprivileged) {
    process.setProcessEnvironment(programEnvironment());
    if (unprivileged && runningAsRoot())
        process.start(QStringLiteral("setpriv"), unprivilegedPrefix() + args);
    else
        process.start(QStringLiteral(VEMO_EXECUTABLE), args);
}

Run finishVemo(QProcess& process, int timeoutMs) {
    Run run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

Run runVemo(const QStringList& args, bool unprivileged) {
    QProcess process;
    startVemo(process, args, unprivileged);
    return finishVemo(process);
}

Run runProgramIn(const QString& program, const QStringList& args, const QString& workingDir) {
    QProcess process;
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.setProcessEnvironment(programEnvironment());
    process.start(program, args);
    return finishVemo(process);
}

} // namespace vemo::test
