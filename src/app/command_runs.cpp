// The commands that run without any window: each reads its line and calls its command.
#include "app/command_runs.h"

#include "app/command_line.h"
#include "commands/headless_alerts.h"
#include "commands/headless_chart.h"
#include "commands/headless_fetch.h"
#include "commands/headless_goal.h"
#include "commands/headless_history.h"
#include "commands/headless_import.h"
#include "commands/headless_json.h"
#include "commands/headless_month.h"
#include "commands/headless_progression.h"
#include "commands/headless_publish.h"
#include "commands/headless_report.h"
#include "commands/headless_signature.h"
#include "commands/headless_teams.h"
#include "commands/headless_updates.h"
#include "report/painting/picture_render.h"

namespace vemo {

// An option without a value is asked for with given(), since its value is empty even when it is
// there. line.team stays without a value when --equipe is not given.
int runImport(const CommandLine& line) {
    return runHeadlessImport(line.dbPath, line.file, line.team, line.given("--ancien"));
}

int runHistory(const CommandLine& line) {
    return runHeadlessHistory(line.dbPath, line.file, line.team);
}

int runProgression(const CommandLine& line) {
    return runHeadlessProgression(line.dbPath, line.file);
}

int runMemberTable(const CommandLine& line) {
    return runHeadlessMemberTable(line.dbPath, line.file);
}

int runUpdates(const CommandLine& line) {
    return runHeadlessUpdates(line.dbPath, line.file, line.updateHours);
}

int runTeams(const CommandLine& line) {
    return runHeadlessTeams(line.dbPath, line.file, line.team, line.given("--toutes"));
}

int runMonth(const CommandLine& line) {
    // The month is the command's value and the file its operand: "--mois 2025-03 m.csv" gives file
    // "2025-03" and operand "m.csv". checkMonth() has already refused a month that cannot be read.
    return runHeadlessMonth(line.dbPath, monthFromText(line.file), line.operand, line.team);
}

int runSubTeams(const CommandLine& line) {
    return runHeadlessSubTeams(line.dbPath, line.file);
}

int runGoal(const CommandLine& line) {
    // Used below without a test because checkGoal() refuses, while the line is parsed, a text that
    // gives no goal. A call with a line that did not pass that check would break this.
    std::optional<Goal> goal = goalFromText(line.file);
    // The text holds only the points or the rank; the date comes from --date, which the table
    // makes compulsory.
    goal->date = line.goalDate;
    return runHeadlessGoal(line.dbPath, *goal, line.value("--plieur"), line.team);
}

int runFetch(const CommandLine& line) {
    // The values go by position: the team, the members' address, the teams' address, the seconds.
    // An address not given is passed as an empty string.
    return runHeadlessFetch(line.dbPath, {line.team, line.value("--url-membres"),
                                          line.value("--url-equipes"), line.stallSeconds});
}

int runReport(const CommandLine& line) {
    // The format is settled by then, from --format or by checkReport() from the file's extension.
    // The chart's painter is handed over as a function.
    return runHeadlessReport(line.dbPath, line.file, line.reportFormat,
                             line.given("--tableaux-bbcode"), chartPng, line.team);
}

int runChart(const CommandLine& line) {
    return runHeadlessChart(line.dbPath, line.file, line.chartDays, chartPng);
}

int runJson(const CommandLine& line) {
    return runHeadlessJson(line.dbPath, line.file, line.team);
}

int runSignature(const CommandLine& line) {
    return runHeadlessSignature(line.dbPath, line.file, line.bannerColours, bannerPng, line.team);
}

int runAlerts(const CommandLine& line) {
    return runHeadlessAlerts(line.dbPath, line.file);
}

int runPublish(const CommandLine& line) {
    // line.file is empty when --publier stands alone; checkPublish() has refused a word that names
    // no service.
    return runHeadlessPublish(line.dbPath, postServiceNamed(line.file), line.given("--republier"),
                              publicationSettingsPath());
}

} // namespace vemo
