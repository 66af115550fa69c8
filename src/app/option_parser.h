#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <vector>

namespace vemo {

// One option of a program's command line: a flag, or an option followed by its value.
struct Option {
    QLatin1String name;       // "--db"
    QLatin1String alias;      // "-h", or empty
    QString* value = nullptr; // where the value goes; null for a flag
    bool* flag = nullptr;     // set when the flag is given
};

// Reads args (without the program's name) against the table of options. An argument that
// is no option goes to operands, or is refused as an unknown option when operands is null.
// A value is never another option, and an option is given at most once. Returns the French
// reason when the arguments are wrong, empty otherwise; reading stops at the first wrong one.
QString parseOptions(const QStringList& args, const std::vector<Option>& options,
                     QStringList* operands = nullptr);

} // namespace vemo
