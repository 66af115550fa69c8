#include "commands/headless_alerts.h"

#include "alerts/day_alerts.h"
#include "commands/exit_status.h"
#include "common/console_lines.h"
#include "common/inert_text.h"
#include "common/safe_file_write.h"
#include "store/database.h"
#include "store/database_files.h"
#include "store/fetch_store.h"
#include "store/open_failure.h"
#include "store/store_error.h"

#include <QDir>
#include <memory>

namespace vemo {

int runHeadlessAlerts(const QString& dbPath, const QString& path) {
    std::unique_ptr<Database> db;
    try {
        db = Database::open(dbPath);
    } catch (const StoreError& error) {
        printLine(stderr, describeOpenFailure(dbPath, error));
        return kAlertsDatabaseFailed;
    }
    DayAlerts alerts;
    try {
        alerts = readDayAlerts(*db, readFetchSettings(*db).idleDays);
    } catch (const StoreError& error) {
        printLine(stderr, QStringLiteral("Impossible de lire l'historique dans la base\n%1\n\n%2")
                              .arg(QDir::toNativeSeparators(dbPath), error.describe()));
        return kAlertsDatabaseFailed;
    }
    QString why;
    if (!writeFileSafely(path, inertText(dayAlertsText(alerts)).toUtf8(), databaseFiles(dbPath),
                         &why)) {
        printLine(stderr, QStringLiteral("Impossible d'écrire le fichier\n%1\n\n%2")
                              .arg(QDir::toNativeSeparators(path), why));
        return kAlertsFileFailed;
    }
    printLine(stdout, QStringLiteral("Alertes : %1\nFichier écrit : %2")
                          .arg(alerts.alerts.size())
                          .arg(QDir::toNativeSeparators(path)));
    return alerts.alerts.empty() ? kAlertsNone : kAlertsListed;
}

} // namespace vemo
