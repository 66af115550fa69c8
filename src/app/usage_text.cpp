// --help, written from the tables of commands and options.
#include "app/command_line.h"
#include "app/command_table.h"

#include <QSet>

namespace vemo {

namespace {

constexpr int kWidth = 88;          // the longest line
constexpr int kTextColumn = 28;     // where an entry's text starts
constexpr int kSynopsisIndent = 19; // under "vemo" of "Utilisation : vemo"

const OptionRule& ruleNamed(const char* name) {
    for (const OptionRule& rule : optionTable()) {
        if (QLatin1String(rule.name) == QLatin1String(name))
            return rule;
    }
    Q_UNREACHABLE();
}

// The words of text after prefix, the lines after the first starting at column.
QString wrapped(const QString& prefix, const QString& text, int column) {
    QString out = prefix;
    qsizetype lineStart = out.lastIndexOf(QLatin1Char('\n')) + 1;
    bool lineEmpty = true;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lineEmpty && out.size() - lineStart + 1 + word.size() > kWidth) {
            out += QLatin1Char('\n');
            lineStart = out.size();
            out += QString(column, QLatin1Char(' '));
            lineEmpty = true;
        }
        if (!lineEmpty)
            out += QLatin1Char(' ');
        out += word;
        lineEmpty = false;
    }
    return out + QLatin1Char('\n');
}

// "  --name VALUE" and the text beside it, or under it when the name is too long.
QString entry(const QString& label, const QString& text) {
    const QString name = QStringLiteral("  ") + label;
    const QString prefix = name.size() >= kTextColumn
                               ? name + QLatin1Char('\n') + QString(kTextColumn, QLatin1Char(' '))
                               : name.leftJustified(kTextColumn, QLatin1Char(' '));
    return wrapped(prefix, text, kTextColumn);
}

QString statusesText(const std::vector<ExitStatus>& statuses) {
    QStringList parts;
    for (const ExitStatus& status : statuses)
        parts
            << QStringLiteral("%1\u00a0%2").arg(status.code).arg(QString::fromUtf8(status.meaning));
    return QStringLiteral("état de sortie : %1").arg(parts.join(QStringLiteral(" ; ")));
}

QString label(const char* name, const char* valueName) {
    return valueName ? QStringLiteral("%1 %2").arg(QLatin1String(name), QLatin1String(valueName))
                     : QString(QLatin1String(name));
}

QString commandLabel(const Command& command) {
    const QString shown = label(command.name, command.valueName);
    return command.operandName ? shown + QLatin1Char(' ') + QLatin1String(command.operandName)
                               : shown;
}

QString synopsis() {
    QStringList pieces;
    for (const Command& command : commandTable()) {
        if (!*command.name)
            continue;
        pieces << (pieces.isEmpty() ? QString() : QStringLiteral("| ")) + commandLabel(command);
        for (const CommandOption& option : command.options) {
            const QString shown = label(option.name, ruleNamed(option.name).valueName);
            pieces << (option.required ? shown : QStringLiteral("[%1]").arg(shown));
        }
    }
    pieces.last() += QLatin1Char(']');
    QString out = QStringLiteral("Utilisation : vemo [--db FICHIER] [");
    int lineStart = 0;
    bool first = true;
    for (const QString& piece : pieces) {
        if (!first && out.size() - lineStart + 1 + piece.size() > kWidth) {
            out += QLatin1Char('\n');
            lineStart = out.size();
            const bool alternative = piece.startsWith(QLatin1Char('|'));
            out += QString(kSynopsisIndent + (alternative ? 0 : 2), QLatin1Char(' '));
        } else if (!first) {
            out += QLatin1Char(' ');
        }
        out += piece;
        first = false;
    }
    return out + QLatin1Char('\n');
}

QString optionEntry(const OptionRule& rule) {
    const QString name = rule.alias ? QStringLiteral("%1, %2").arg(QLatin1String(rule.alias),
                                                                   QLatin1String(rule.name))
                                    : QString(QLatin1String(rule.name));
    return entry(rule.valueName ? name + QLatin1Char(' ') + QLatin1String(rule.valueName) : name,
                 QString::fromUtf8(rule.help));
}

} // namespace

QString usageText() {
    const Command& windows = commandTable().front();
    QString out = synopsis() + QLatin1Char('\n');
    out += wrapped(QString(), QString::fromUtf8(windows.help), 0);
    out += wrapped(QString(), QStringLiteral("É") + statusesText(windows.statuses).mid(1), 0) +
           QLatin1Char('\n');
    out += optionEntry(ruleNamed("--db"));
    QSet<QString> shown{QStringLiteral("--db"), QStringLiteral("--help")};
    for (const Command& command : commandTable()) {
        if (!*command.name)
            continue;
        out += entry(commandLabel(command), QString::fromUtf8(command.help));
        out += wrapped(QString(kTextColumn, QLatin1Char(' ')), statusesText(command.statuses),
                       kTextColumn);
        for (const CommandOption& option : command.options) {
            if (!shown.contains(QLatin1String(option.name)))
                out += optionEntry(ruleNamed(option.name));
            shown.insert(QLatin1String(option.name));
        }
    }
    out += optionEntry(ruleNamed("--help"));
    return out + QStringLiteral(
                     "\n"
                     "Chaque option est donnée une fois au plus. Une valeur ne commence pas par "
                     "« - » :\n"
                     "écrivez ./-nom pour un fichier dont le nom commence par un tiret.\n"
                     "Mauvaises options : état de sortie 64.\n");
}

} // namespace vemo
