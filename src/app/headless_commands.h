#pragma once

#include "app/command_line.h"
#include "commands/report_output.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vemo {

// What only the full program has: the painters of the pictures and the download. `vemo` leaves
// them empty and hands the runs that need them to the full program (needsFullProgram()).
struct HeadlessParts {
    ChartRenderer chart;
    BannerRenderer banner;
    std::function<int(const CommandLine& line)> fetch;
};

// A headless run speaks only through its own French lines: the toolkit's remarks (no runtime
// directory under cron, a font) would fill a scheduled task's mail every day. Called before
// the application is made, whose making may already remark.
void keepToolkitQuiet();

// The program's arguments, without its name; a file name keeps its bytes.
QStringList argumentsOf(int argc, char** argv);
// The line read from them, for a program in programDir (the directory of `vemo`).
CommandLine readCommandLine(int argc, char** argv, const QString& programDir);
// Prints the help or the arguments' fault, when the line asks for the one or has the other,
// and gives the exit status; none when the line is to be run.
std::optional<int> answerWithoutRunning(const CommandLine& line);

// True when the run opens the windows, draws a picture or downloads.
bool needsFullProgram(const CommandLine& line);

// Where the base lives when no --db is given, for a program installed in programDir or run
// from its build directory.
QString defaultDatabasePath(const QString& programDir);

// Runs the command that the line asks for without any window, in an application made by the
// caller; returns the exit status.
int runHeadlessCommand(const QString& programDir, const CommandLine& line,
                       const HeadlessParts& parts);

} // namespace vemo
