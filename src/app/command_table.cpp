// The commands of vemo. A new command is one entry here, in the order --help shows it, and
// the function that runs it (command_runs.h); its options go to optionTable() when they are
// new, and its name, options and exit statuses to both manual pages (a test compares them).
#include "app/command_table.h"

#include "app/command_line.h"
#include "app/command_runs.h"
#include "commands/headless_goal.h"
#include "commands/headless_month.h"
#include "publish/post_service.h"

namespace vemo {

// The three plain choices ignore the line; the parameter is there because an entry may decide from
// it, as reportApplication() does. A core application needs no display.
Application coreApplication(const CommandLine&) {
    return Application::Core;
}

// For the commands that draw a picture: painting text needs Qt's fonts, which a core application
// does not have, but no widgets.
Application guiApplication(const CommandLine&) {
    return Application::Gui;
}

// Only the entry that opens the windows asks for this one, since widgets cannot be created without
// it.
Application widgetsApplication(const CommandLine&) {
    return Application::Widgets;
}

namespace {

// The HTML page holds the chart, drawn by the painters; the other formats are text.
Application reportApplication(const CommandLine& line) {
    // Must be asked after the line is parsed: before checkReport() has run, reportFormat may still
    // be its default, Text, and an .html file would get an application that cannot draw.
    return line.reportFormat == ReportFormat::Html ? Application::Gui : Application::Core;
}

// The report's format: --format, else the file's extension.
QString checkReport(CommandLine& line) {
    // The options' values are read before the command's check, so a --format given is already in
    // reportFormat and wins over the extension: "--rapport jour.md --format html" stays HTML.
    if (!line.given("--format")) {
        const std::optional<ReportFormat> format = reportFormatOfFile(line.file);
        // An unknown extension is refused; otherwise the report would silently be written in the
        // default format, Text.
        if (!format)
            return QStringLiteral("Format du rapport « %1 » inconnu : donnez --format bbcode, "
                                  "markdown, html ou texte, ou un fichier .bbcode, .md, .html "
                                  "ou .txt.")
                .arg(line.file);
        line.reportFormat = *format;
    }
    // Tested once the format is known, whichever way it was found: with this option "jour.bbcode"
    // goes through and "jour.md" is refused.
    if (line.given("--tableaux-bbcode") && line.reportFormat != ReportFormat::BBCode)
        return QStringLiteral("--tableaux-bbcode va avec le format bbcode.");
    // As in the other checks, an empty string means the line is accepted; anything else becomes
    // CommandLine::error and is the message shown.
    return QString();
}

// The service --publier names, when it names one.
QString checkPublish(CommandLine& line) {
    // The service is optional, so an empty value is accepted and left to runPublish(); only a word
    // that names no service is refused.
    if (!line.file.isEmpty() && !postServiceNamed(line.file))
        return QStringLiteral("Service « %1 » inconnu : discord ou telegram est attendu.")
            .arg(line.file);
    return QString();
}

// Refuses the month before anything is opened; runMonth() reads the same text again and relies on
// this check.
QString checkMonth(CommandLine& line) {
    if (!monthFromText(line.file).isValid())
        return QStringLiteral("Mois « %1 » non valable : AAAA-MM est attendu, par exemple "
                              "2025-03.")
            .arg(line.file);
    return QString();
}

// runGoal() uses the goal without testing it, so each text that goalFromText() cannot read has to
// be stopped here.
QString checkGoal(CommandLine& line) {
    const std::optional<Goal> goal = goalFromText(line.file);
    if (!goal)
        return QStringLiteral("Objectif « %1 » non valable : points=N ou rang=N est attendu, N "
                              "un nombre entier à partir de 1.")
            .arg(line.file);
    // A rank is counted among teams, so "rang=10" with --plieur is refused, while "points=1000"
    // goes with or without it.
    if (goal->kind == Goal::Kind::Rank && line.given("--plieur"))
        return QStringLiteral("Un rang parmi toutes les équipes est un objectif d'équipe : "
                              "--plieur va avec points=N.");
    return QString();
}

// The statuses of the commands that write a file from the base.
std::vector<ExitStatus> fileStatuses(const char* empty) {
    // Statuses 0 to 2 mean the same for each command that uses this list; only the reason for 3,
    // nothing to write about, differs and is given by the caller. A command with other statuses
    // writes its own list, as --alertes does.
    return {{0, "écrit"},
            {1, "fichier refusé ou impossible à écrire"},
            {2, "erreur de la base de données"},
            {3, empty}};
}

} // namespace

// Entries are filled by position: name, value's name, options, application, exit statuses, help
// text, check, function to run, then the operand's name. A null value's name makes the command a
// plain flag, as --telecharger; one in brackets makes the value optional, as for --publier. A null
// check means there is nothing to verify beyond the options. The operand's name comes last so that
// entries without one can leave it out; only --mois has it, and "--mois 2025-03" alone is refused
// with "--mois attend AAAA-MM puis FICHIER.csv."
const std::vector<Command>& commandTable() {
    // The entry without a name must stay first: findCommand() starts from the front of the table,
    // so that is what runs when no command is given. The parser also keeps what it read by
    // position, the commands in this order and then the options, so the order must not change
    // during a run. An option listed here is accepted with that command, and true after its name
    // makes it compulsory: --objectif without --date gives "--objectif demande --date.", and
    // --heures with --progression gives "--heures va avec --releves."
    static const std::vector<Command> commands{
        {"",
         nullptr,
         {},
         widgetsApplication,
         {{0, "fenêtre fermée"},
          {1, "la base ne peut pas être ouverte ou créée, ou un autre vemo l'utilise"}},
         "Sans option, vemo ouvre sa fenêtre principale sur la base « vemo - base.mdb » : "
         "celle de ~/.local/share/vemo/ quand vemo est installé (créée au premier lancement), "
         "sinon celle placée à côté du programme.",
         nullptr,
         runWindows},
        {"--import",
         "FICHIER",
         {{"--equipe"}, {"--ancien"}},
         coreApplication,
         {{0, "réussi"},
          {1, "fichier refusé (aussi un fichier plus ancien que le classement du jour, ou daté "
              "de plus d'un jour après l'horloge de l'ordinateur)"},
          {2, "erreur de la base de données"},
          {3, "rien de nouveau : le fichier a la date du classement du jour, rien n'a changé"}},
         "importe le classement du jour sans ouvrir de fenêtre : une liste Vemo, ou le résumé "
         "quotidien officiel (daily_user_summary.txt, ou .bz2) pour une équipe ; le résumé des "
         "équipes (daily_team_summary.txt, ou .bz2) va dans l'historique des équipes",
         nullptr,
         runImport},
        {"--historique",
         "DOSSIER",
         {{"--equipe"}},
         coreApplication,
         {{0, "au moins un jour importé, les fichiers refusés listés"},
          {1, "aucun jour importé"},
          {2, "erreur de la base de données"}},
         "importe chaque fichier quotidien du dossier, dans l'ordre de leurs dates, dans "
         "l'historique",
         nullptr,
         runHistory},
        {"--progression",
         "FICHIER.csv",
         {},
         coreApplication,
         fileStatuses("rien à comparer : classement du jour vide, fichier réduit à l'en-tête"),
         "écrit la progression du jour en CSV sans ouvrir de fenêtre",
         nullptr,
         runProgression},
        {"--tableau",
         "FICHIER.csv",
         {},
         coreApplication,
         fileStatuses("historique vide, fichier réduit à l'en-tête"),
         "écrit le tableau des plieurs (gains sur 24 h, 7 et 30 jours, PPD sur 7 jours, "
         "prochain jalon) en CSV sans ouvrir de fenêtre",
         nullptr,
         runMemberTable},
        {"--releves",
         "FICHIER.csv",
         {{"--heures"}},
         coreApplication,
         fileStatuses("aucun relevé dans l'historique, fichier réduit à l'en-tête"),
         "écrit les relevés horaires des dernières heures en CSV, un par ligne : les points de "
         "l'équipe, le gain et les membres ayant gagné depuis le relevé précédent, le rang de "
         "l'équipe",
         nullptr,
         runUpdates},
        {"--equipes",
         "FICHIER.csv",
         {{"--equipe"}, {"--toutes"}},
         coreApplication,
         fileStatuses("aucun jour d'équipes gardé, ou l'équipe absente du dernier, fichier "
                      "réduit à l'en-tête"),
         "écrit le radar de l'équipe parmi toutes les équipes (les 5 équipes devant elle, elle, "
         "les 5 derrière) en CSV sans ouvrir de fenêtre ; avec --toutes, toutes les équipes qui "
         "la croisent dans l'année",
         nullptr,
         runTeams},
        {"--mois",
         "AAAA-MM",
         {{"--equipe"}},
         coreApplication,
         fileStatuses("l'historique ne tient aucun jour du mois, fichier réduit à l'en-tête"),
         "écrit le classement du mois (points gagnés dans le mois, évolution du rang depuis le "
         "mois précédent, jours actifs) en CSV sans ouvrir de fenêtre",
         checkMonth,
         runMonth,
         "FICHIER.csv"},
        {"--sous-equipes",
         "FICHIER.csv",
         {},
         coreApplication,
         fileStatuses("aucun motif de sous-équipes, ou historique vide, fichier réduit à "
                      "l'en-tête"),
         "écrit les sous-équipes du dernier jour (d'après le motif « Sous-équipes » des "
         "paramètres) en CSV sans ouvrir de fenêtre",
         nullptr,
         runSubTeams},
        {"--objectif",
         "points=N|rang=N",
         {{"--date", true}, {"--plieur"}, {"--equipe"}},
         coreApplication,
         {{0, "ligne écrite"},
          {2, "erreur de la base de données"},
          {3, "rien à calculer : historique vide, équipe absente du dernier jour ou plieur "
              "absent du dernier jour"}},
         "écrit les points par jour qu'il faut à l'équipe, ou au plieur de --plieur, pour "
         "atteindre ce score, ou ce rang parmi toutes les équipes, à la date de --date",
         checkGoal,
         runGoal},
        {"--telecharger",
         nullptr,
         {{"--equipe"}, {"--url-membres"}, {"--url-equipes"}, {"--delai-reseau"}},
         coreApplication,
         {{0, "importé"},
          {1, "téléchargement ou fichier refusé"},
          {2, "erreur de la base de données"},
          {3, "rien de nouveau"}},
         "télécharge le résumé des équipes et celui des membres (adresses des paramètres), puis "
         "les importe et affiche les alertes du jour",
         nullptr,
         runFetch},
        {"--rapport",
         "FICHIER",
         {{"--equipe"}, {"--format"}, {"--tableaux-bbcode"}},
         reportApplication,
         fileStatuses("historique vide, le fichier ne porte que le titre"),
         "écrit le rapport du jour (points de l'équipe, meilleurs producteurs, paliers, "
         "arrivées, départs, dépassements)",
         checkReport,
         runReport},
        {"--graphique",
         "FICHIER.png",
         {{"--jours"}},
         guiApplication,
         fileStatuses("historique vide, aucune image écrite"),
         "dessine les points gagnés par l'équipe chaque jour (1200\u00a0×\u00a0600) sans "
         "affichage",
         nullptr,
         runChart},
        {"--json",
         "FICHIER.json",
         {{"--equipe"}},
         coreApplication,
         fileStatuses("historique vide, fichier réduit à l'en-tête"),
         "écrit les membres du jour en JSON (matrice des statistiques officielles, étendue)",
         nullptr,
         runJson},
        {"--signature",
         "FICHIER.png",
         {{"--equipe"}, {"--couleurs"}},
         guiApplication,
         fileStatuses("historique vide, aucune image écrite"),
         "dessine une bannière de signature de 468\u00a0×\u00a060",
         nullptr,
         runSignature},
        {"--alertes",
         "FICHIER.txt",
         {},
         coreApplication,
         {{0, "aucune alerte"},
          {1, "fichier impossible à écrire"},
          {2, "erreur de la base de données"},
          {4, "alertes écrites"}},
         "écrit les alertes du jour (plieurs sans points, reprises, jalons, arrivées et "
         "départs, points en baisse) sans ouvrir de fenêtre",
         nullptr,
         runAlerts},
        {"--publier",
         "[discord|telegram]",
         {{"--republier"}},
         coreApplication,
         {{0, "publié"},
          {1, "refusé par le service, ou rien de réglé"},
          {2, "erreur de la base de données"},
          {3, "déjà publié, ou rien de nouveau"}},
         "publie le rapport du dernier jour (et ses alertes, selon les paramètres) sur le salon "
         "Discord et le groupe Telegram réglés, ou sur le seul service nommé ; réglages et "
         "secrets dans ~/.config/vemo/publication.ini (mode 600) ; un jour n'est publié qu'une "
         "fois par service",
         checkPublish,
         runPublish},
    };
    // Built at the first call and kept until the program ends, so CommandLine::command can point
    // into it. Returning a copy would leave that pointer dangling.
    return commands;
}

} // namespace vemo
