#pragma once

#include "report/report_formats.h"
#include "report/report_pictures.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vemo {

struct CommandLine {
    QString dbPath;          // the database to open
    QString importFile;      // --import: the daily file to import without any window
    QString progressionFile; // --progression: the CSV report to write without any window
    QString historyDir;      // --historique: a directory of daily files to import, by date
    QString tableFile;       // --tableau: the member table to write as CSV without any window
    bool older = false;      // --ancien: --import takes a listing older than today's
    QString reportFile;      // --rapport: the day's report to write without any window
    ReportFormat reportFormat = ReportFormat::Text; // --format, or the report file's extension
    bool bbcodeTables = false;                      // --tableaux-bbcode
    QString chartFile;                              // --graphique: the chart of points gained
    int chartDays = ChartPicture::kDefaultDays;     // --jours
    QString bannerFile;                             // --signature: the signature banner
    BannerColours bannerColours;                    // --couleurs
    QString jsonFile;                               // --json: the day's members as JSON
    QString teamsFile;           // --equipes: the team radar to write as CSV without any window
    std::optional<quint32> team; // --equipe: the team an official summary or --equipes is read for
    bool fetch = false;          // --telecharger: fetch the day's summaries and import them
    QString userUrl;             // --url-membres: the user summary's address for this run
    QString teamUrl;             // --url-equipes: the team summary's address for this run
    int stallSeconds = 60;       // --delai-reseau: seconds without a byte before giving up
    QString alertsFile;          // --alertes: the day's alerts written as text
    bool publish = false;        // --publier: post the day to the team's channel
    QString publishService;      // --publier discord|telegram: to that one only
    bool republish = false;      // --republier: post it again, already posted or not
    bool help = false;
    QString error; // a French message when the arguments are wrong
};

// True when one of the commands that run without any window is asked for.
bool isHeadless(const CommandLine& line);
// True when that command draws a picture, which needs a GUI application (never a display).
bool drawsPictures(const CommandLine& line);

// args are the program's arguments without the program name.
CommandLine parseCommandLine(const QStringList& args, const QString& defaultDbPath);
QString usageText();

} // namespace vemo
