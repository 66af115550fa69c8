// The windows: the main window on the base, once it is opened for writing.
#include "app/command_line.h"
#include "app/command_runs.h"
#include "commands/writable_base.h"
#include "main_window/frm_vemo.h"
#include "store/database.h"
#include "store/default_database.h"
#include "store/open_failure.h"
#include "store/store_error.h"
#include "store/write_access.h"
#include "widgets/french_translations.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

namespace vemo {

namespace {

// The default base made from its template, or a base not created yet offered to be created
// there; false when there is none to open (the user said so, or it failed and was told).
bool prepareBase(const CommandLine& line) {
    if (const DefaultDatabase defaults(line.programDir); line.dbPath == defaults.path()) {
        if (const QString problem = defaults.prepare(); !problem.isEmpty()) {
            showMessage(nullptr, problem, MessageIcon::Error);
            return false;
        }
    }
    if (!QFileInfo::exists(line.dbPath) && !QFileInfo(line.dbPath).isSymLink() &&
        askYesNo(nullptr, offerToCreateText(line.dbPath))) {
        try {
            Database::createFresh(line.dbPath);
        } catch (const StoreError& error) {
            showMessage(nullptr, describeCreateFailure(line.dbPath, error), MessageIcon::Error);
            return false;
        }
    }
    return true;
}

// Start-up runs inside the event loop, so that closing the window while the first pages
// load ends the program as it does later on.
void startUpInLoop(FrmVemo& window, WritableBase& base, const QString& dbPath) {
    QTimer::singleShot(0, &window, [&window, &base, dbPath] {
        if (!base.upgrade()) {
            showMessage(&window, base.problem(), MessageIcon::Error);
            QCoreApplication::exit(1);
            return;
        }
        try {
            window.startUp();
        } catch (const StoreError& error) {
            showMessage(&window, describeOpenFailure(dbPath, error), MessageIcon::Error);
            QCoreApplication::exit(1);
            return;
        }
        if (!base.readOnlyProblem().isEmpty())
            showMessage(&window, readOnlyNotice(dbPath, base.readOnlyProblem()),
                        MessageIcon::Warning);
    });
}

} // namespace

int runWindows(const CommandLine& line) {
    // No display name: the window system would add " — vemo" to every caption.
    installQtFrench();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vemo.png")));
    if (!prepareBase(line))
        return 1;
    WritableBase base(line.dbPath);
    if (!base.open()) {
        showMessage(nullptr, base.problem(),
                    base.lockRefused() ? MessageIcon::Warning : MessageIcon::Error);
        return 1;
    }
    FrmVemo window(*base.database());
    startUpInLoop(window, base, line.dbPath);
    return QApplication::exec();
}

} // namespace vemo
