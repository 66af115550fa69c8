#pragma once

#include "app/command_table.h"
#include "commands/headless_updates.h"
#include "report/report_formats.h"
#include "report/report_pictures.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace vemo {

// The program's arguments read against the table of commands.
struct CommandLine {
    QString programDir;               // the executable's: the default base is found from it
    QString dbPath;                   // --db, else the default base
    const Command* command = nullptr; // the command asked for; the windows when none is
    QString file;                     // the command's value: its file or directory
    QString operand;                  // the value after it, for a command that takes one
    QHash<QString, QString> options;  // the other options given, by name; a flag's value empty
    bool help = false;
    QString error; // a French message when the arguments are wrong

    // What the options' readers make of their values.
    std::optional<quint32> team;                    // --equipe
    ReportFormat reportFormat = ReportFormat::Text; // --format, or the report file's extension
    int chartDays = ChartPicture::kDefaultDays;     // --jours
    BannerColours bannerColours;                    // --couleurs
    int stallSeconds = 60;                          // --delai-reseau
    QDate goalDate;                                 // --date
    int updateHours = kDefaultUpdateHours;          // --heures

    bool given(const char* option) const { return options.contains(QLatin1String(option)); }
    QString value(const char* option) const { return options.value(QLatin1String(option)); }
};

// args are the program's arguments without the program name.
CommandLine parseCommandLine(const QStringList& args, const QString& defaultDbPath);
// The help, written from the tables.
QString usageText();

} // namespace vemo
