#include "app/command_line.h"

#include "app/option_parser.h"

#include <cstring>
#include <memory>

namespace vemo {

namespace {

bool takes(const Command& command, const char* option) {
    for (const CommandOption& taken : command.options) {
        if (std::strcmp(taken.name, option) == 0)
            return true;
    }
    return false;
}

// "--a", "--a ou --b", "--a, --b ou --c"; "et" in place of "ou" for all together.
QString listed(const QStringList& names, const QString& last) {
    if (names.size() < 2)
        return names.join(QString());
    return QStringLiteral("%1 %2 %3")
        .arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), last, names.last());
}

// The commands that take option, in the table's order.
QStringList commandsTaking(const char* option) {
    QStringList names;
    for (const Command& command : commandTable()) {
        if (takes(command, option))
            names << QLatin1String(command.name);
    }
    return names;
}

// An option given without a command that takes it; --db and --help go with every command.
QString checkOptionsGoWith(const CommandLine& line) {
    for (const OptionRule& rule : optionTable()) {
        const QStringList commands = commandsTaking(rule.name);
        if (commands.isEmpty() || !line.given(rule.name) || takes(*line.command, rule.name))
            continue;
        return QStringLiteral("%1 va avec %2.")
            .arg(QLatin1String(rule.name), listed(commands, QStringLiteral("ou")));
    }
    for (const CommandOption& option : line.command->options) {
        if (option.required && !line.given(option.name))
            return QStringLiteral("%1 demande %2.")
                .arg(QLatin1String(line.command->name), QLatin1String(option.name));
    }
    return QString();
}

QString readOptionValues(CommandLine& line) {
    for (const OptionRule& rule : optionTable()) {
        if (!rule.read || !line.given(rule.name))
            continue;
        if (QString problem = rule.read(line.value(rule.name), line); !problem.isEmpty())
            return problem;
    }
    return line.command->check ? line.command->check(line) : QString();
}

// What parseOptions() read, by the tables' order: the commands, then the options.
struct ReadArguments {
    explicit ReadArguments(std::size_t count) : values(count), flags(new bool[count]()) {}
    std::vector<QString> values;
    std::unique_ptr<bool[]> flags;
    bool given(std::size_t i) const { return flags[i] || !values[i].isEmpty(); }
};

// A command whose value is in brackets ("[discord|telegram]") may be given without it.
bool valueOptional(const Command& command) {
    return command.valueName && command.valueName[0] == '[';
}

std::vector<Option> parserOptions(ReadArguments& read) {
    std::vector<Option> options;
    std::size_t i = 0;
    for (const Command& command : commandTable()) {
        const bool value = command.valueName && !valueOptional(command);
        if (*command.name)
            options.push_back({QLatin1String(command.name),
                               {},
                               value ? &read.values[i] : nullptr,
                               value ? nullptr : &read.flags[i]});
        ++i;
    }
    for (const OptionRule& rule : optionTable()) {
        options.push_back({QLatin1String(rule.name), QLatin1String(rule.alias),
                           rule.valueName ? &read.values[i] : nullptr,
                           rule.valueName ? nullptr : &read.flags[i]});
        ++i;
    }
    return options;
}

// The command given, the windows when none is; the message when several are.
QString findCommand(const ReadArguments& read, CommandLine& line) {
    const std::vector<Command>& commands = commandTable();
    QStringList given;
    line.command = &commands.front();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (*commands[i].name && read.given(i)) {
            given << QLatin1String(commands[i].name);
            line.command = &commands[i];
            line.file = read.values[i];
        }
    }
    if (given.size() > 1)
        return QStringLiteral("%1 ne vont pas ensemble.").arg(listed(given, QStringLiteral("et")));
    return QString();
}

// The arguments that are no option: the operand of a command that takes one, else refused.
QString takeOperands(const QStringList& operands, CommandLine& line) {
    if (!line.command->operandName)
        return operands.isEmpty() ? QString()
                                  : QStringLiteral("Option inconnue : %1").arg(operands.front());
    if (operands.size() != 1)
        return QStringLiteral("%1 attend %2 puis %3.")
            .arg(QLatin1String(line.command->name), QLatin1String(line.command->valueName),
                 QLatin1String(line.command->operandName));
    line.operand = operands.front();
    return QString();
}

} // namespace

CommandLine parseCommandLine(const QStringList& givenArgs, const QString& defaultDbPath) {
    CommandLine line;
    line.dbPath = defaultDbPath;
    const std::size_t commandCount = commandTable().size();
    ReadArguments read(commandCount + optionTable().size());
    // An optional value is the word right after its command, when that word is no option.
    QStringList args = givenArgs;
    for (std::size_t i = 0; i < commandCount; ++i) {
        const qsizetype at = args.indexOf(QLatin1String(commandTable()[i].name));
        if (valueOptional(commandTable()[i]) && at >= 0 && at + 1 < args.size() &&
            !args.at(at + 1).startsWith(QLatin1Char('-')))
            read.values[i] = args.takeAt(at + 1);
    }
    QStringList operands;
    line.error = parseOptions(args, parserOptions(read), &operands);
    for (std::size_t i = 0; i < optionTable().size(); ++i) {
        if (read.given(commandCount + i))
            line.options.insert(QLatin1String(optionTable()[i].name),
                                read.values[commandCount + i]);
    }
    line.help = line.given("--help");
    if (!line.error.isEmpty())
        return line;
    line.error = findCommand(read, line);
    if (line.error.isEmpty())
        line.error = takeOperands(operands, line);
    if (line.error.isEmpty())
        line.error = checkOptionsGoWith(line);
    if (line.error.isEmpty())
        line.error = readOptionValues(line);
    return line;
}

} // namespace vemo
