#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vemo {

struct CommandLine {
    QString dbPath;              // the database to open
    QString importFile;          // --import: the daily file to import without any window
    QString progressionFile;     // --progression: the CSV report to write without any window
    QString historyDir;          // --historique: a directory of daily files to import, by date
    QString tableFile;           // --tableau: the member table to write as CSV without any window
    std::optional<quint32> team; // --equipe: the team whose rows an official summary gives
    bool fetch = false;          // --telecharger: fetch the day's summaries and import them
    QString userUrl;             // --url-membres: the user summary's address for this run
    QString teamUrl;             // --url-equipes: the team summary's address for this run
    int stallSeconds = 60;       // --delai-reseau: seconds without a byte before giving up
    QString alertsFile;          // --alertes: the day's alerts written as text
    bool help = false;
    QString error; // a French message when the arguments are wrong
};

// True when one of the commands that run without any window is asked for.
bool isHeadless(const CommandLine& line);

// args are the program's arguments without the program name.
CommandLine parseCommandLine(const QStringList& args, const QString& defaultDbPath);
QString usageText();

} // namespace vemo
