#pragma once

#include <QString>
#include <vector>

namespace vemo {

struct CommandLine;

// The application object a command runs in: the windows need QApplication, the painters a
// QGuiApplication (offscreen, never a display), everything else QCoreApplication.
enum class Application { Core, Gui, Widgets };

// One exit status of a command and what it means, for --help and the manual pages.
struct ExitStatus {
    int code;
    const char* meaning;
};

// An option of a command, besides the command's own value.
struct CommandOption {
    const char* name;
    bool required = false;
};

// One command of the program: everything the parser, the checks, --help and the dispatch
// read. Adding a command is adding one entry to commandTable() and the function it runs.
struct Command {
    const char* name;      // "--import"; empty for the windows, run when no command is given
    const char* valueName; // "FICHIER"; null for a command without a value (--telecharger)
    std::vector<CommandOption> options;
    // The application object a run needs; a function, as the report needs the painters for
    // its HTML page alone.
    Application (*application)(const CommandLine& line);
    std::vector<ExitStatus> statuses;
    const char* help; // what it does, in French, wrapped by --help
    // Checks the command's line once every option is read; empty, or the French reason.
    QString (*check)(CommandLine& line);
    int (*run)(const CommandLine& line); // in the application object made; the exit status
    // A second value after the first, not an option ("FICHIER.csv" of --mois AAAA-MM
    // FICHIER.csv); null for none.
    const char* operandName = nullptr;
};

// An option that goes with some commands (or, for --db and --help, with all): its value's
// name, its help, and the reading of its value into the line.
struct OptionRule {
    const char* name;      // "--equipe"
    const char* alias;     // "-h", or null
    const char* valueName; // "N"; null for a flag
    const char* help;
    // Reads the value into line; empty, or the French reason it is not valid. Null: the
    // value is kept as it is given (CommandLine::value()).
    QString (*read)(const QString& value, CommandLine& line);
};

// The commands, in the order of --help and of the messages that list them.
const std::vector<Command>& commandTable();
// The options, in the order of --help; --db first, --help last, the others where the first
// command that takes them shows them.
const std::vector<OptionRule>& optionTable();

// What the applications below (one per entry) need.
Application coreApplication(const CommandLine& line);
Application guiApplication(const CommandLine& line);
Application widgetsApplication(const CommandLine& line);

} // namespace vemo
