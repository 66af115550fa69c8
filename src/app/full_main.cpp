// The full program: the windows, and the commands that draw pictures or download, beside those
// that `vemo` runs itself. `vemo` starts it; it runs the same commands when started directly.
#include "app/command_line.h"
#include "app/default_database.h"
#include "app/headless_commands.h"
#include "app/program_files.h"
#include "commands/exit_status.h"
#include "commands/headless_fetch.h"
#include "commands/writable_base.h"
#include "main_window/frm_vemo.h"
#include "report/gui/picture_render.h"
#include "store/database.h"
#include "store/open_failure.h"
#include "store/store_error.h"
#include "store/write_access.h"
#include "widgets/french_translations.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

int runHeadless(int argc, char** argv, const QString& programDir, const vemo::CommandLine& line) {
    vemo::keepToolkitQuiet();
    std::unique_ptr<QCoreApplication> app;
    if (vemo::drawsPictures(line)) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        // The pictures are drawn on images and never shown: no display is needed, and one
        // named but out of reach (a task run from cron, a closed session) must not stop them.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    vemo::HeadlessParts parts;
    parts.chart = vemo::chartPng;
    parts.banner = vemo::bannerPng;
    parts.fetch = [](const vemo::CommandLine& run) {
        return vemo::runHeadlessFetch(run.dbPath,
                                      {run.team, run.userUrl, run.teamUrl, run.stallSeconds});
    };
    return vemo::runHeadlessCommand(programDir, line, parts);
}

int runWindows(int argc, char** argv, const QString& programDir, const vemo::CommandLine& line) {
    QApplication app(argc, argv);
    // No display name: the window system would add " — vemo" to every caption.
    vemo::installQtFrench();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vemo.png")));
    // An installed program makes the user's base from its template the first time it opens it.
    if (const vemo::DefaultDatabase defaults(programDir); line.dbPath == defaults.path()) {
        if (const QString problem = defaults.prepare(); !problem.isEmpty()) {
            vemo::showMessage(nullptr, problem, vemo::MessageIcon::Error);
            return 1;
        }
    }

    // A first start on a base not created yet: offer to create it there.
    if (!QFileInfo::exists(line.dbPath) && !QFileInfo(line.dbPath).isSymLink() &&
        vemo::askYesNo(nullptr, vemo::offerToCreateText(line.dbPath))) {
        try {
            vemo::Database::createFresh(line.dbPath);
        } catch (const vemo::StoreError& error) {
            vemo::showMessage(nullptr, vemo::describeCreateFailure(line.dbPath, error),
                              vemo::MessageIcon::Error);
            return 1;
        }
    }
    vemo::WritableBase base(line.dbPath);
    if (!base.open()) {
        vemo::showMessage(nullptr, base.problem(),
                          base.lockRefused() ? vemo::MessageIcon::Warning
                                             : vemo::MessageIcon::Error);
        return 1;
    }
    vemo::FrmVemo window(*base.database());
    // Start-up runs inside the event loop, so that closing the window while the first pages
    // load ends the program as it does later on.
    QTimer::singleShot(0, &window, [&window, &line, &base] {
        if (!base.upgrade()) {
            vemo::showMessage(&window, base.problem(), vemo::MessageIcon::Error);
            QCoreApplication::exit(1);
            return;
        }
        try {
            window.startUp();
        } catch (const vemo::StoreError& error) {
            vemo::showMessage(&window, vemo::describeOpenFailure(line.dbPath, error),
                              vemo::MessageIcon::Error);
            QCoreApplication::exit(1);
            return;
        }
        if (!base.readOnlyProblem().isEmpty())
            vemo::showMessage(&window, vemo::readOnlyNotice(line.dbPath, base.readOnlyProblem()),
                              vemo::MessageIcon::Warning);
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("vemo"));
    QString programDir;
    {
        // The executable's directory is known only once an application object exists.
        QCoreApplication probe(argc, argv);
        programDir = vemo::launcherDirectory(QCoreApplication::applicationDirPath());
    }
    const vemo::CommandLine line = vemo::readCommandLine(argc, argv, programDir);
    if (const std::optional<int> status = vemo::answerWithoutRunning(line))
        return *status;
    if (vemo::isHeadless(line))
        return runHeadless(argc, argv, programDir, line);
    return runWindows(argc, argv, programDir, line);
}
