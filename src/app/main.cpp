#include "app/command_line.h"
#include "app/default_database.h"
#include "commands/exit_status.h"
#include "commands/headless_alerts.h"
#include "commands/headless_chart.h"
#include "commands/headless_fetch.h"
#include "commands/headless_history.h"
#include "commands/headless_import.h"
#include "commands/headless_json.h"
#include "commands/headless_progression.h"
#include "commands/headless_report.h"
#include "commands/headless_signature.h"
#include "commands/headless_teams.h"
#include "commands/writable_base.h"
#include "common/file_names.h"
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

QString defaultDatabasePath() {
    return vemo::DefaultDatabase(QCoreApplication::applicationDirPath()).path();
}

// An installed program makes the user's base from its template the first time it opens it.
QString prepareDatabase(const QString& dbPath) {
    const vemo::DefaultDatabase defaults(QCoreApplication::applicationDirPath());
    return dbPath == defaults.path() ? defaults.prepare() : QString();
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << vemo::fileNameFromBytes(argv[i]); // a file name keeps its bytes
    return args;
}

// A headless run speaks only through its own French lines: the toolkit's remarks (no runtime
// directory under cron, a font) would fill a scheduled task's mail every day.
void toolkitErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

int runHeadless(int argc, char** argv, const vemo::CommandLine& line) {
    qInstallMessageHandler(toolkitErrorsOnly);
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
    if (const QString problem = prepareDatabase(line.dbPath); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return vemo::kDatabaseFailure; // the same status for every headless command
    }
    if (!line.importFile.isEmpty())
        return vemo::runHeadlessImport(line.dbPath, line.importFile, line.team, line.older);
    if (!line.progressionFile.isEmpty())
        return vemo::runHeadlessProgression(line.dbPath, line.progressionFile);
    if (!line.historyDir.isEmpty())
        return vemo::runHeadlessHistory(line.dbPath, line.historyDir, line.team);
    if (!line.reportFile.isEmpty())
        return vemo::runHeadlessReport(line.dbPath, line.reportFile, line.reportFormat,
                                       line.bbcodeTables, vemo::chartPng, line.team);
    if (!line.chartFile.isEmpty())
        return vemo::runHeadlessChart(line.dbPath, line.chartFile, line.chartDays, vemo::chartPng);
    if (!line.bannerFile.isEmpty())
        return vemo::runHeadlessSignature(line.dbPath, line.bannerFile, line.bannerColours,
                                          vemo::bannerPng, line.team);
    if (!line.jsonFile.isEmpty())
        return vemo::runHeadlessJson(line.dbPath, line.jsonFile, line.team);
    if (!line.teamsFile.isEmpty())
        return vemo::runHeadlessTeams(line.dbPath, line.teamsFile, line.team);
    if (line.fetch)
        return vemo::runHeadlessFetch(line.dbPath,
                                      {line.team, line.userUrl, line.teamUrl, line.stallSeconds});
    if (!line.alertsFile.isEmpty())
        return vemo::runHeadlessAlerts(line.dbPath, line.alertsFile);
    return vemo::runHeadlessMemberTable(line.dbPath, line.tableFile);
}

int runWindows(int argc, char** argv, const vemo::CommandLine& line) {
    QApplication app(argc, argv);
    // No display name: the window system would add " — vemo" to every caption.
    vemo::installQtFrench();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vemo.png")));
    if (const QString problem = prepareDatabase(line.dbPath); !problem.isEmpty()) {
        vemo::showMessage(nullptr, problem, vemo::MessageIcon::Error);
        return 1;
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
    QString defaultDb;
    {
        // The executable's directory is known only once an application object exists.
        QCoreApplication probe(argc, argv);
        defaultDb = defaultDatabasePath();
    }
    const vemo::CommandLine line = vemo::parseCommandLine(argumentsOf(argc, argv), defaultDb);
    if (line.help) {
        std::fputs(vemo::usageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "%s\n\n%s", line.error.toLocal8Bit().constData(),
                     vemo::usageText().toLocal8Bit().constData());
        return vemo::kUsageError;
    }
    if (vemo::isHeadless(line))
        return runHeadless(argc, argv, line);
    return runWindows(argc, argv, line);
}
