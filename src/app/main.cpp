#include "app/command_line.h"
#include "app/default_database.h"
#include "commands/headless_alerts.h"
#include "commands/headless_fetch.h"
#include "commands/headless_history.h"
#include "commands/headless_import.h"
#include "commands/headless_progression.h"
#include "main_window/frm_vemo.h"
#include "register/register_key_upgrade.h"
#include "store/database.h"
#include "store/database_lock.h"
#include "store/open_failure.h"
#include "store/schema_upgrade.h"
#include "store/store_error.h"
#include "store/write_access.h"
#include "widgets/french_translations.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

constexpr int kUsageError = 64;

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
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

int runHeadless(int argc, char** argv, const vemo::CommandLine& line) {
    QCoreApplication app(argc, argv);
    if (const QString problem = prepareDatabase(line.dbPath); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return 2; // a database failure, for every headless command
    }
    if (!line.importFile.isEmpty())
        return vemo::runHeadlessImport(line.dbPath, line.importFile, line.team);
    if (!line.progressionFile.isEmpty())
        return vemo::runHeadlessProgression(line.dbPath, line.progressionFile);
    if (!line.historyDir.isEmpty())
        return vemo::runHeadlessHistory(line.dbPath, line.historyDir, line.team);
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
    // Opening writes nothing, so a file that cannot be opened is reported as such before the
    // lock beside it is tried.
    std::unique_ptr<vemo::Database> db;
    try {
        db = vemo::Database::open(line.dbPath);
    } catch (const vemo::StoreError& error) {
        vemo::showMessage(nullptr, vemo::describeOpenFailure(line.dbPath, error),
                          vemo::MessageIcon::Error);
        return 1;
    }
    // A base that cannot be written can still be read: where the lock file cannot be
    // written, neither can anything else, so no second program can change the base through it.
    const QString readOnly = vemo::writeAccessProblem(line.dbPath);
    vemo::DatabaseLock lock(line.dbPath);
    if (!lock.acquire() && (lock.heldByAnother() || readOnly.isEmpty())) {
        vemo::showMessage(nullptr, lock.failureMessage(), vemo::MessageIcon::Warning);
        return 1;
    }
    vemo::FrmVemo window(*db);
    // Start-up runs inside the event loop, so that closing the window while the first pages
    // load ends the program as it does later on.
    QTimer::singleShot(0, &window, [&window, &line, &db, readOnly] {
        try {
            if (readOnly.isEmpty()) {
                vemo::upgradeSchema(window.database());
                vemo::upgradeRegisterKeys(window.database());
            }
            window.startUp();
        } catch (const vemo::StoreError& error) {
            vemo::showMessage(&window, vemo::describeOpenFailure(line.dbPath, error),
                              vemo::MessageIcon::Error);
            QCoreApplication::exit(1);
            return;
        }
        if (!readOnly.isEmpty())
            vemo::showMessage(&window, vemo::readOnlyNotice(line.dbPath, readOnly),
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
        return kUsageError;
    }
    if (vemo::isHeadless(line))
        return runHeadless(argc, argv, line);
    return runWindows(argc, argv, line);
}
