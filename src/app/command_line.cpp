#include "app/command_line.h"

#include "app/option_parser.h"
#include "common/whole_number.h"

#include <functional>
#include <limits>

namespace vemo {

namespace {

// An option of the program: one of the commands, of which one at the most is given, or an
// option that means something only beside one of the commands it goes with.
struct CommandLineOption {
    Option option;
    bool command = false;
    QStringList goesWith = {};
};

// Why an option given stands without any command it goes with; empty when it does not.
using OptionCompany = std::function<QString(QLatin1String option)>;

// The options of the report and the pictures, each with its command.
QString checkReportOptions(const QStringList& args, const QString& format, const QString& days,
                           const QString& colours, const OptionCompany& company,
                           CommandLine& line) {
    const auto given = [&args](const char* option) { return args.contains(QLatin1String(option)); };
    for (const char* option : {"--format", "--tableaux-bbcode", "--jours", "--couleurs"}) {
        if (const QString problem = company(QLatin1String(option)); !problem.isEmpty())
            return problem;
    }
    if (!line.reportFile.isEmpty()) {
        const std::optional<ReportFormat> chosen =
            given("--format") ? reportFormatNamed(format) : reportFormatOfFile(line.reportFile);
        if (!chosen && given("--format"))
            return QStringLiteral("Format « %1 » inconnu : bbcode, markdown, html ou texte est "
                                  "attendu.")
                .arg(format);
        if (!chosen)
            return QStringLiteral("Format du rapport « %1 » inconnu : donnez --format bbcode, "
                                  "markdown, html ou texte, ou un fichier .bbcode, .md, .html "
                                  "ou .txt.")
                .arg(line.reportFile);
        line.reportFormat = *chosen;
        if (line.bbcodeTables && line.reportFormat != ReportFormat::BBCode)
            return QStringLiteral("--tableaux-bbcode va avec le format bbcode.");
    }
    if (given("--jours")) {
        const std::optional<qint32> value = parseWholeNumber(days, Blanks::Spaces);
        if (!value || *value < 1 || *value > 3660)
            return QStringLiteral("Nombre de jours « %1 » non valable : un nombre entier de 1 à "
                                  "3660 est attendu.")
                .arg(days);
        line.chartDays = *value;
    }
    if (given("--couleurs")) {
        const std::optional<BannerColours> chosen = parseBannerColours(colours);
        if (!chosen)
            return QStringLiteral("Couleurs « %1 » non valables : trois couleurs #rrvvbb "
                                  "séparées par des virgules (fond,texte,accent) sont "
                                  "attendues.")
                .arg(colours);
        line.bannerColours = *chosen;
    }
    return QString();
}

} // namespace

CommandLine parseCommandLine(const QStringList& args, const QString& defaultDbPath) {
    CommandLine line;
    line.dbPath = defaultDbPath;
    QString team;
    QString format;
    QString days;
    QString colours;
    const QStringList withImport{QStringLiteral("--import")};
    const QStringList withReport{QStringLiteral("--rapport")};
    const std::vector<CommandLineOption> table{
        {{QLatin1String("--db"), {}, &line.dbPath}},
        {{QLatin1String("--import"), {}, &line.importFile}, true},
        {{QLatin1String("--progression"), {}, &line.progressionFile}, true},
        {{QLatin1String("--historique"), {}, &line.historyDir}, true},
        {{QLatin1String("--tableau"), {}, &line.tableFile}, true},
        {{QLatin1String("--equipe"), {}, &team},
         false,
         {QStringLiteral("--import"), QStringLiteral("--historique")}},
        {{QLatin1String("--ancien"), {}, nullptr, &line.older}, false, withImport},
        {{QLatin1String("--rapport"), {}, &line.reportFile}, true},
        {{QLatin1String("--format"), {}, &format}, false, withReport},
        {{QLatin1String("--tableaux-bbcode"), {}, nullptr, &line.bbcodeTables}, false, withReport},
        {{QLatin1String("--graphique"), {}, &line.chartFile}, true},
        {{QLatin1String("--jours"), {}, &days}, false, {QStringLiteral("--graphique")}},
        {{QLatin1String("--signature"), {}, &line.bannerFile}, true},
        {{QLatin1String("--couleurs"), {}, &colours}, false, {QStringLiteral("--signature")}},
        {{QLatin1String("--json"), {}, &line.jsonFile}, true},
        {{QLatin1String("--help"), QLatin1String("-h"), nullptr, &line.help}},
    };
    std::vector<Option> options;
    for (const CommandLineOption& entry : table)
        options.push_back(entry.option);
    line.error = parseOptions(args, options);
    if (!line.error.isEmpty())
        return line;

    // The commands given, in the table's order.
    QStringList commands;
    for (const CommandLineOption& entry : table) {
        if (entry.command && !entry.option.value->isEmpty())
            commands << QString(entry.option.name);
    }
    if (commands.size() > 1) {
        line.error = QStringLiteral("%1 et %2 ne vont pas ensemble.")
                         .arg(commands.mid(0, commands.size() - 1).join(QStringLiteral(", ")),
                              commands.last());
        return line;
    }
    const OptionCompany company = [&table, &args, &commands](QLatin1String option) {
        for (const CommandLineOption& entry : table) {
            if (entry.option.name != option || !args.contains(option))
                continue;
            for (const QString& command : entry.goesWith) {
                if (commands.contains(command))
                    return QString();
            }
            return QStringLiteral("%1 va avec %2.")
                .arg(option, entry.goesWith.join(QStringLiteral(" ou ")));
        }
        return QString();
    };
    if (line.error = company(QLatin1String("--ancien")); !line.error.isEmpty())
        return line;
    if (args.contains(QStringLiteral("--equipe"))) {
        const std::optional<quint64> value = parseCount(team, std::numeric_limits<quint32>::max());
        if (!value) {
            line.error = QStringLiteral("Numéro d'équipe « %1 » non valable : un nombre entier de "
                                        "0 à 4294967295 est attendu.")
                             .arg(team);
            return line;
        }
        if (line.error = company(QLatin1String("--equipe")); !line.error.isEmpty())
            return line;
        line.team = quint32(*value);
    }
    if (const QString problem = checkReportOptions(args, format, days, colours, company, line);
        !problem.isEmpty())
        line.error = problem;
    return line;
}

bool isHeadless(const CommandLine& line) {
    return !line.importFile.isEmpty() || !line.progressionFile.isEmpty() ||
           !line.historyDir.isEmpty() || !line.tableFile.isEmpty() || !line.reportFile.isEmpty() ||
           !line.chartFile.isEmpty() || !line.bannerFile.isEmpty() || !line.jsonFile.isEmpty();
}

bool drawsPictures(const CommandLine& line) {
    return !line.chartFile.isEmpty() || !line.bannerFile.isEmpty() ||
           (!line.reportFile.isEmpty() && line.reportFormat == ReportFormat::Html);
}

QString usageText() {
    return QStringLiteral(
        "Utilisation : vemo [--db FICHIER] [--import FICHIER [--equipe N] [--ancien]\n"
        "                   | --historique DOSSIER [--equipe N] | --progression FICHIER.csv\n"
        "                   | --tableau FICHIER.csv\n"
        "                   | --rapport FICHIER [--format F] [--tableaux-bbcode]\n"
        "                   | --graphique FICHIER.png [--jours N]\n"
        "                   | --signature FICHIER.png [--couleurs FOND,TEXTE,ACCENT]\n"
        "                   | --json FICHIER.json]\n"
        "\n"
        "Sans option, vemo ouvre sa fenêtre principale sur la base « vemo - base.mdb » :\n"
        "celle de ~/.local/share/vemo/ quand vemo est installé (créée au premier\n"
        "lancement), sinon celle placée à côté du programme.\n"
        "\n"
        "  --db FICHIER              ouvre cette base de données à la place\n"
        "  --import FICHIER          importe le classement du jour sans ouvrir de fenêtre :\n"
        "                            une liste Vemo, ou le résumé quotidien officiel\n"
        "                            (daily_user_summary.txt, ou .bz2) pour une équipe\n"
        "                            (état de sortie : 0 réussi, 1 fichier refusé,\n"
        "                            2 erreur de la base de données, 3 rien de nouveau :\n"
        "                            le fichier a la date du classement du jour, rien\n"
        "                            n'a changé). Un fichier plus ancien que le classement\n"
        "                            du jour, ou daté de plus d'un jour après l'horloge de\n"
        "                            l'ordinateur, est refusé (état 1)\n"
        "  --ancien                  avec --import : importe quand même un fichier plus\n"
        "                            ancien que le classement du jour\n"
        "  --equipe N                le numéro d'équipe à lire dans un résumé officiel\n"
        "                            (sinon celui des paramètres)\n"
        "  --historique DOSSIER      importe chaque fichier quotidien du dossier, dans\n"
        "                            l'ordre de leurs dates, dans l'historique\n"
        "                            (état de sortie : 0 au moins un jour importé, les\n"
        "                            fichiers refusés listés, 1 aucun jour importé,\n"
        "                            2 erreur de la base de données)\n"
        "  --tableau FICHIER.csv     écrit le tableau des plieurs (gains sur 24 h, 7 et\n"
        "                            30 jours) en CSV sans ouvrir de fenêtre (états de\n"
        "                            sortie de --progression ; 3 : historique vide)\n"
        "  --progression FICHIER.csv écrit la progression du jour en CSV sans ouvrir de fenêtre\n"
        "                            (état de sortie : 0 écrit, 1 fichier refusé ou impossible\n"
        "                            à écrire, 2 erreur de la base de données, 3 rien à\n"
        "                            comparer : classement du jour vide, fichier réduit à\n"
        "                            l'en-tête)\n"
        "  --rapport FICHIER         écrit le rapport du jour (points de l'équipe, meilleurs\n"
        "                            producteurs, paliers, arrivées, départs, dépassements)\n"
        "  --format F                bbcode (forum), markdown (Discord, messages de 2 000\n"
        "                            caractères au plus), html (page autonome) ou texte ;\n"
        "                            sinon d'après l'extension : .bbcode, .md, .html, .txt\n"
        "  --tableaux-bbcode         tableaux en [table] plutôt qu'en blocs [code]\n"
        "  --graphique FICHIER.png   dessine les points gagnés par l'équipe chaque jour\n"
        "                            (1200 × 600) sans affichage\n"
        "  --jours N                 sur les N derniers jours (30 par défaut)\n"
        "  --signature FICHIER.png   dessine une bannière de signature de 468 × 60\n"
        "  --couleurs FOND,TEXTE,ACCENT\n"
        "                            ses couleurs, en #rrvvbb\n"
        "  --json FICHIER.json       écrit les membres du jour en JSON (matrice des\n"
        "                            statistiques officielles, étendue)\n"
        "                            (ces quatre commandes : états de sortie de --tableau ;\n"
        "                            3 : historique vide, aucune image écrite)\n"
        "  -h, --help                affiche cette aide\n"
        "\n"
        "Chaque option est donnée une fois au plus. Une valeur ne commence pas par « - » :\n"
        "écrivez ./-nom pour un fichier dont le nom commence par un tiret.\n"
        "Mauvaises options : état de sortie 64.\n");
}

} // namespace vemo
