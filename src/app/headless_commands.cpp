#include "app/headless_commands.h"

#include "app/default_database.h"
#include "commands/exit_status.h"
#include "commands/headless_alerts.h"
#include "commands/headless_chart.h"
#include "commands/headless_history.h"
#include "commands/headless_import.h"
#include "commands/headless_json.h"
#include "commands/headless_progression.h"
#include "commands/headless_publish.h"
#include "commands/headless_report.h"
#include "commands/headless_signature.h"
#include "commands/headless_teams.h"
#include "common/file_names.h"

#include <cstdio>

namespace vemo {

namespace {

void toolkitErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << fileNameFromBytes(argv[i]);
    return args;
}

CommandLine readCommandLine(int argc, char** argv, const QString& programDir) {
    return parseCommandLine(argumentsOf(argc, argv), defaultDatabasePath(programDir));
}

std::optional<int> answerWithoutRunning(const CommandLine& line) {
    if (line.help) {
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "%s\n\n%s", line.error.toLocal8Bit().constData(),
                     usageText().toLocal8Bit().constData());
        return kUsageError;
    }
    return std::nullopt;
}

void keepToolkitQuiet() {
    qInstallMessageHandler(toolkitErrorsOnly);
}

bool needsFullProgram(const CommandLine& line) {
    return !isHeadless(line) || drawsPictures(line) || line.fetch;
}

QString defaultDatabasePath(const QString& programDir) {
    return DefaultDatabase(programDir).path();
}

int runHeadlessCommand(const QString& programDir, const CommandLine& line,
                       const HeadlessParts& parts) {
    // An installed program makes the user's base from its template the first time it opens it.
    const DefaultDatabase defaults(programDir);
    if (line.dbPath == defaults.path()) {
        if (const QString problem = defaults.prepare(); !problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
            return kDatabaseFailure; // the same status for every headless command
        }
    }
    if (!line.importFile.isEmpty())
        return runHeadlessImport(line.dbPath, line.importFile, line.team, line.older);
    if (!line.progressionFile.isEmpty())
        return runHeadlessProgression(line.dbPath, line.progressionFile);
    if (!line.historyDir.isEmpty())
        return runHeadlessHistory(line.dbPath, line.historyDir, line.team);
    if (!line.reportFile.isEmpty())
        return runHeadlessReport(line.dbPath, line.reportFile, line.reportFormat, line.bbcodeTables,
                                 parts.chart, line.team);
    if (!line.chartFile.isEmpty())
        return runHeadlessChart(line.dbPath, line.chartFile, line.chartDays, parts.chart);
    if (!line.bannerFile.isEmpty())
        return runHeadlessSignature(line.dbPath, line.bannerFile, line.bannerColours, parts.banner,
                                    line.team);
    if (!line.jsonFile.isEmpty())
        return runHeadlessJson(line.dbPath, line.jsonFile, line.team);
    if (!line.teamsFile.isEmpty())
        return runHeadlessTeams(line.dbPath, line.teamsFile, line.team);
    if (line.fetch)
        return parts.fetch(line);
    if (!line.alertsFile.isEmpty())
        return runHeadlessAlerts(line.dbPath, line.alertsFile);
    if (line.publish)
        return runHeadlessPublish(line.dbPath, postServiceNamed(line.publishService),
                                  line.republish, publicationSettingsPath());
    return runHeadlessMemberTable(line.dbPath, line.tableFile);
}

} // namespace vemo
