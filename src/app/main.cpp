// `vemo`: the program users start. It runs itself the commands that need only the core (an
// import, the CSV and text outputs), so that a scheduled run starts without loading the window
// libraries, and hands the windows, the pictures and the downloads to the full program.
#include "app/command_line.h"
#include "app/headless_commands.h"
#include "app/program_files.h"
#include "commands/exit_status.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The full program takes the process over with the same arguments; it returns only when it
// could not be started.
int startFullProgram(const QString& programDir, char** argv) {
    const QByteArray path = QFile::encodeName(vemo::fullProgramPath(programDir));
    std::fflush(stdout);
    ::execv(path.constData(), argv);
    const int error = errno;
    std::fprintf(stderr,
                 "vemo ne peut pas lancer sa partie graphique (%s) : %s.\n"
                 "Réinstallez le paquet vemo.\n",
                 QDir::toNativeSeparators(QFile::decodeName(path)).toLocal8Bit().constData(),
                 std::strerror(error));
    return vemo::kProgramIncomplete;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("vemo"));
    QCoreApplication app(argc, argv);
    const QString programDir = QCoreApplication::applicationDirPath();
    const vemo::CommandLine line = vemo::readCommandLine(argc, argv, programDir);
    if (const std::optional<int> status = vemo::answerWithoutRunning(line))
        return *status;
    if (vemo::needsFullProgram(line))
        return startFullProgram(programDir, argv);
    vemo::keepToolkitQuiet();
    return vemo::runHeadlessCommand(programDir, line, {});
}
