#include "import/gui/window_team_import.h"

#include "import/import_run.h"
#include "import/team_import.h"
#include "store/store_error.h"
#include "teams/team_figures.h"
#include "widgets/busy_state.h"
#include "widgets/main_window_link.h"
#include "widgets/message_box.h"

#include <QTime>
#include <optional>

namespace vemo {

WindowImportEnd teamImportInWindow(Database& db, MainWindowLink& main, const QString& file,
                                   const QString& startTime) {
    std::optional<BusyScope> busy;
    busy.emplace();
    TeamImportResult result;
    try {
        result = runTeamImport(db, file, std::nullopt);
    } catch (const ImportFailure& failure) {
        return {importFailureMessage(file, failure), MessageIcon::Error, false};
    }
    if (result.refused)
        return {result.refusal, MessageIcon::Warning, false};
    QString warning;
    try {
        warning = teamConsistencyWarning(db);
    } catch (const StoreError&) {
        // The import is stored; only the check could not be read back.
    }
    busy.reset();
    main.teamDaysChanged();
    QString text = importEndMessage(startTime, timeOfDayText(QTime::currentTime()));
    for (const QString& line : teamImportSummaryLines(result))
        text += QLatin1Char('\n') + line;
    if (!warning.isEmpty())
        text += QLatin1Char('\n') + warning;
    return {text, warning.isEmpty() ? MessageIcon::Information : MessageIcon::Warning, true};
}

void runWindowTeamImport(Database& db, MainWindowLink& main, const QString& file,
                         const QString& startTime) {
    const WindowImportEnd end = teamImportInWindow(db, main, file, startTime);
    showMessage(main.mainWidget(), end.text, end.icon);
}

} // namespace vemo
