#include "app/program.h"

#include "app/command_line.h"
#include "commands/exit_status.h"
#include "common/file_names.h"
#include "store/default_database.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace vemo {

namespace {

// A headless run speaks only through its own French lines: the toolkit's remarks (no runtime
// directory under cron, a font) would fill a scheduled task's mail every day.
void toolkitErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The program's arguments, without its name; a file name keeps its bytes.
QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << fileNameFromBytes(argv[i]);
    return args;
}

// The directory of the executable, known before any application object is made (the
// default base is found from it, and the application depends on the line it helps read).
QString programDirectory(char** argv) {
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return QFileInfo(self.canonicalFilePath()).absolutePath();
    return QFileInfo(QFile::decodeName(argv[0])).absolutePath();
}

std::unique_ptr<QCoreApplication> makeApplication(Application kind, int& argc, char** argv) {
    switch (kind) {
    case Application::Widgets:
        return std::make_unique<QApplication>(argc, argv);
    case Application::Gui:
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        // The pictures are drawn on images and never shown: no display is needed, and one
        // named but out of reach (a task run from cron, a closed session) must not stop them.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        return std::make_unique<QGuiApplication>(argc, argv);
    case Application::Core:
        break;
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// An installed program makes the user's base from its template the first time it opens it;
// the windows say why it could not in a message box, the commands here.
int runCommand(const QString& programDir, const CommandLine& line) {
    const DefaultDatabase defaults(programDir);
    if (line.dbPath == defaults.path()) {
        if (const QString problem = defaults.prepare(); !problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
            return kDatabaseFailure; // the same status for every command
        }
    }
    return line.command->run(line);
}

} // namespace

int runProgram(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("vemo"));
    const QString programDir = programDirectory(argv);
    CommandLine line =
        parseCommandLine(argumentsOf(argc, argv), DefaultDatabase(programDir).path());
    line.programDir = programDir;
    if (line.help) {
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "%s\n\n%s", line.error.toLocal8Bit().constData(),
                     usageText().toLocal8Bit().constData());
        return kUsageError;
    }
    const Application kind = line.command->application(line);
    if (kind != Application::Widgets)
        qInstallMessageHandler(
            toolkitErrorsOnly); // before the application, whose making may remark
    const std::unique_ptr<QCoreApplication> app = makeApplication(kind, argc, argv);
    // The windows prepare the default base themselves, to say in a box why they cannot.
    if (kind == Application::Widgets)
        return line.command->run(line);
    return runCommand(programDir, line);
}

} // namespace vemo
