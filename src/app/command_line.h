#pragma once

#include <QString>
#include <QStringList>

namespace vemo {

struct CommandLine {
    QString dbPath;           // the database to open
    QString importFile;       // --import: the daily file to import without any window
    QString progressionFile;  // --progression: the CSV report to write without any window
    bool help = false;
    QString error;            // a French message when the arguments are wrong
};

// args are the program's arguments without the program name.
CommandLine parseCommandLine(const QStringList& args, const QString& defaultDbPath);
QString usageText();

} // namespace vemo
