#pragma once

namespace vemo {

struct CommandLine;

// What each entry of commandTable() runs, in the application object the entry asks for;
// each returns the exit status.
int runWindows(const CommandLine& line);
int runImport(const CommandLine& line);
int runHistory(const CommandLine& line);
int runProgression(const CommandLine& line);
int runMemberTable(const CommandLine& line);
int runUpdates(const CommandLine& line);
int runTeams(const CommandLine& line);
int runMonth(const CommandLine& line);
int runSubTeams(const CommandLine& line);
int runGoal(const CommandLine& line);
int runFetch(const CommandLine& line);
int runReport(const CommandLine& line);
int runChart(const CommandLine& line);
int runJson(const CommandLine& line);
int runSignature(const CommandLine& line);
int runAlerts(const CommandLine& line);
int runPublish(const CommandLine& line);

} // namespace vemo
