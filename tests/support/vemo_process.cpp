#include "support/vemo_process.h"

#include <QProcess>

namespace vemo::test {

Run runVemo(const QStringList& args, int timeoutMs) {
    QProcess process;
    process.start(QStringLiteral(VEMO_EXECUTABLE), args);
    Run run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace vemo::test
