#include "app/option_parser.h"

#include <QSet>

namespace vemo {

namespace {

const Option* findOption(const std::vector<Option>& options, const QString& arg) {
    for (const Option& option : options) {
        if (arg == option.name || (!option.alias.isEmpty() && arg == option.alias))
            return &option;
    }
    return nullptr;
}

// A dash in front reads as an option, "-" alone included: a file of such a name is given
// as ./-name.
bool looksLikeOption(const QString& arg) {
    return arg.startsWith(QLatin1Char('-'));
}

} // namespace

QString parseOptions(const QStringList& args, const std::vector<Option>& options,
                     QStringList* operands) {
    QSet<const Option*> given;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const Option* option = findOption(options, arg);
        if (!option) {
            if (operands && !looksLikeOption(arg)) {
                operands->append(arg);
                continue;
            }
            return QStringLiteral("Option inconnue : %1").arg(arg);
        }
        if (given.contains(option))
            return QStringLiteral("L'option %1 est donnée deux fois.").arg(option->name);
        given.insert(option);
        if (option->flag) {
            *option->flag = true;
            continue;
        }
        if (i + 1 >= args.size() || args.at(i + 1).isEmpty())
            return QStringLiteral("L'option %1 attend une valeur.").arg(arg);
        const QString& value = args.at(i + 1);
        if (looksLikeOption(value))
            return QStringLiteral("L'option %1 attend une valeur, pas « %2 » : ce qui commence "
                                  "par un tiret se lit comme une option.\n"
                                  "Pour un fichier de ce nom, écrivez ./%2")
                .arg(arg, value);
        *option->value = value;
        ++i;
    }
    return QString();
}

} // namespace vemo
