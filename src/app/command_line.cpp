#include "app/command_line.h"

#include "app/option_parser.h"
#include "common/whole_number.h"

#include <limits>

namespace vemo {

namespace {

// The options of the report and the pictures, each with its command.
QString checkReportOptions(const QStringList& args, const QString& format, const QString& days,
                           const QString& colours, CommandLine& line) {
    const auto given = [&args](const char* option) { return args.contains(QLatin1String(option)); };
    if (given("--format") && line.reportFile.isEmpty())
        return QStringLiteral("--format va avec --rapport.");
    if (given("--tableaux-bbcode") && line.reportFile.isEmpty())
        return QStringLiteral("--tableaux-bbcode va avec --rapport.");
    if (given("--jours") && line.chartFile.isEmpty())
        return QStringLiteral("--jours va avec --graphique.");
    if (given("--couleurs") && line.bannerFile.isEmpty())
        return QStringLiteral("--couleurs va avec --signature.");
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

CommandLine parseCommandLine(const QStringList& givenArgs, const QString& defaultDbPath) {
    CommandLine line;
    // --publier takes the service as an optional word after it.
    QStringList args = givenArgs;
    if (const qsizetype at = args.indexOf(QStringLiteral("--publier"));
        at >= 0 && at + 1 < args.size() && !args.at(at + 1).startsWith(QLatin1Char('-'))) {
        line.publishService = args.takeAt(at + 1);
        if (line.publishService != QLatin1String("discord") &&
            line.publishService != QLatin1String("telegram")) {
            line.error = QStringLiteral("Service « %1 » inconnu : discord ou telegram est "
                                        "attendu.")
                             .arg(line.publishService);
            return line;
        }
    }
    line.dbPath = defaultDbPath;
    QString team;
    QString format;
    QString days;
    QString colours;
    QString stall;
    const std::vector<Option> options{
        {QLatin1String("--db"), {}, &line.dbPath},
        {QLatin1String("--import"), {}, &line.importFile},
        {QLatin1String("--progression"), {}, &line.progressionFile},
        {QLatin1String("--historique"), {}, &line.historyDir},
        {QLatin1String("--tableau"), {}, &line.tableFile},
        {QLatin1String("--equipes"), {}, &line.teamsFile},
        {QLatin1String("--equipe"), {}, &team},
        {QLatin1String("--ancien"), {}, nullptr, &line.older},
        {QLatin1String("--rapport"), {}, &line.reportFile},
        {QLatin1String("--format"), {}, &format},
        {QLatin1String("--tableaux-bbcode"), {}, nullptr, &line.bbcodeTables},
        {QLatin1String("--graphique"), {}, &line.chartFile},
        {QLatin1String("--jours"), {}, &days},
        {QLatin1String("--signature"), {}, &line.bannerFile},
        {QLatin1String("--couleurs"), {}, &colours},
        {QLatin1String("--json"), {}, &line.jsonFile},
        {QLatin1String("--telecharger"), {}, nullptr, &line.fetch},
        {QLatin1String("--url-membres"), {}, &line.userUrl},
        {QLatin1String("--url-equipes"), {}, &line.teamUrl},
        {QLatin1String("--delai-reseau"), {}, &stall},
        {QLatin1String("--alertes"), {}, &line.alertsFile},
        {QLatin1String("--publier"), {}, nullptr, &line.publish},
        {QLatin1String("--republier"), {}, nullptr, &line.republish},
        {QLatin1String("--help"), QLatin1String("-h"), nullptr, &line.help},
    };
    line.error = parseOptions(args, options);
    if (!line.error.isEmpty())
        return line;

    const QStringList commands = [&line] {
        QStringList given;
        if (!line.importFile.isEmpty())
            given << QStringLiteral("--import");
        if (!line.progressionFile.isEmpty())
            given << QStringLiteral("--progression");
        if (!line.historyDir.isEmpty())
            given << QStringLiteral("--historique");
        if (!line.tableFile.isEmpty())
            given << QStringLiteral("--tableau");
        if (!line.reportFile.isEmpty())
            given << QStringLiteral("--rapport");
        if (!line.chartFile.isEmpty())
            given << QStringLiteral("--graphique");
        if (!line.bannerFile.isEmpty())
            given << QStringLiteral("--signature");
        if (!line.jsonFile.isEmpty())
            given << QStringLiteral("--json");
        if (!line.teamsFile.isEmpty())
            given << QStringLiteral("--equipes");
        if (line.fetch)
            given << QStringLiteral("--telecharger");
        if (!line.alertsFile.isEmpty())
            given << QStringLiteral("--alertes");
        if (line.publish)
            given << QStringLiteral("--publier");
        return given;
    }();
    if (commands.size() > 1) {
        line.error = QStringLiteral("%1 et %2 ne vont pas ensemble.")
                         .arg(commands.mid(0, commands.size() - 1).join(QStringLiteral(", ")),
                              commands.last());
        return line;
    }
    if (line.republish && !line.publish) {
        line.error = QStringLiteral("--republier va avec --publier.");
        return line;
    }
    if (line.older && line.importFile.isEmpty()) {
        line.error = QStringLiteral("--ancien va avec --import.");
        return line;
    }
    if (args.contains(QStringLiteral("--equipe"))) {
        const std::optional<quint64> value = parseCount(team, std::numeric_limits<quint32>::max());
        if (!value) {
            line.error = QStringLiteral("Numéro d'équipe « %1 » non valable : un nombre entier de "
                                        "0 à 4294967295 est attendu.")
                             .arg(team);
            return line;
        }
        if (line.importFile.isEmpty() && line.historyDir.isEmpty() && line.teamsFile.isEmpty() &&
            !line.fetch && line.reportFile.isEmpty() && line.jsonFile.isEmpty() &&
            line.bannerFile.isEmpty()) {
            line.error = QStringLiteral("--equipe va avec --import, --historique, --equipes, "
                                        "--telecharger, --rapport, --json ou --signature.");
            return line;
        }
        line.team = quint32(*value);
    }
    for (const char* option : {"--url-membres", "--url-equipes", "--delai-reseau"}) {
        if (args.contains(QLatin1String(option)) && !line.fetch) {
            line.error = QStringLiteral("%1 va avec --telecharger.").arg(QLatin1String(option));
            return line;
        }
    }
    if (args.contains(QStringLiteral("--delai-reseau"))) {
        const std::optional<quint64> seconds = parseCount(stall, 3600);
        if (!seconds || *seconds < 1) {
            line.error = QStringLiteral("Délai réseau « %1 » non valable : un nombre entier de "
                                        "secondes de 1 à 3600 est attendu.")
                             .arg(stall);
            return line;
        }
        line.stallSeconds = int(*seconds);
    }
    if (const QString problem = checkReportOptions(args, format, days, colours, line);
        !problem.isEmpty())
        line.error = problem;
    return line;
}

bool isHeadless(const CommandLine& line) {
    return !line.importFile.isEmpty() || !line.progressionFile.isEmpty() ||
           !line.historyDir.isEmpty() || !line.tableFile.isEmpty() || !line.reportFile.isEmpty() ||
           !line.chartFile.isEmpty() || !line.bannerFile.isEmpty() || !line.jsonFile.isEmpty() ||
           !line.teamsFile.isEmpty() || line.fetch || !line.alertsFile.isEmpty() || line.publish;
}

bool drawsPictures(const CommandLine& line) {
    return !line.chartFile.isEmpty() || !line.bannerFile.isEmpty() ||
           (!line.reportFile.isEmpty() && line.reportFormat == ReportFormat::Html);
}

QString usageText() {
    return QStringLiteral(
        "Utilisation : vemo [--db FICHIER] [--import FICHIER [--equipe N] [--ancien]\n"
        "                   | --historique DOSSIER [--equipe N] | --progression FICHIER.csv\n"
        "                   | --tableau FICHIER.csv | --equipes FICHIER.csv [--equipe N]\n"
        "                   | --rapport FICHIER [--format F] [--tableaux-bbcode]\n"
        "                   | --graphique FICHIER.png [--jours N]\n"
        "                   | --signature FICHIER.png [--couleurs FOND,TEXTE,ACCENT]\n"
        "                   | --json FICHIER.json | --alertes FICHIER.txt\n"
        "                   | --publier [discord|telegram] [--republier]\n"
        "                   | --telecharger [--equipe N] [--url-membres URL]\n"
        "                     [--url-equipes URL] [--delai-reseau S]]\n"
        "\n"
        "Sans option, vemo ouvre sa fenêtre principale sur la base « vemo - base.mdb » :\n"
        "celle de ~/.local/share/vemo/ quand vemo est installé (créée au premier\n"
        "lancement), sinon celle placée à côté du programme.\n"
        "\n"
        "  --db FICHIER              ouvre cette base de données à la place\n"
        "  --import FICHIER          importe le classement du jour sans ouvrir de fenêtre :\n"
        "                            une liste Vemo, ou le résumé quotidien officiel\n"
        "                            (daily_user_summary.txt, ou .bz2) pour une équipe ;\n"
        "                            le résumé des équipes (daily_team_summary.txt, ou\n"
        "                            .bz2) va dans l'historique des équipes\n"
        "                            (état de sortie : 0 réussi, 1 fichier refusé,\n"
        "                            2 erreur de la base de données, 3 rien de nouveau :\n"
        "                            le fichier a la date du classement du jour, rien\n"
        "                            n'a changé). Un fichier plus ancien que le classement\n"
        "                            du jour, ou daté de plus d'un jour après l'horloge de\n"
        "                            l'ordinateur, est refusé (état 1)\n"
        "  --ancien                  avec --import : importe quand même un fichier plus\n"
        "                            ancien que le classement du jour\n"
        "  --equipe N                le numéro d'équipe à lire dans un résumé officiel\n"
        "                            ou dont parlent --equipes, --rapport, --json et\n"
        "                            --signature (sinon celui des paramètres)\n"
        "  --historique DOSSIER      importe chaque fichier quotidien du dossier, dans\n"
        "                            l'ordre de leurs dates, dans l'historique\n"
        "                            (état de sortie : 0 au moins un jour importé, les\n"
        "                            fichiers refusés listés, 1 aucun jour importé,\n"
        "                            2 erreur de la base de données)\n"
        "  --tableau FICHIER.csv     écrit le tableau des plieurs (gains sur 24 h, 7 et\n"
        "                            30 jours, PPD sur 7 jours, prochain jalon) en CSV\n"
        "                            sans ouvrir de fenêtre (états de sortie de\n"
        "                            --progression ; 3 : historique vide)\n"
        "  --equipes FICHIER.csv     écrit le radar de l'équipe parmi toutes les équipes\n"
        "                            (les 5 équipes devant elle, elle, les 5 derrière) en\n"
        "                            CSV sans ouvrir de fenêtre (états de sortie de\n"
        "                            --progression ; 3 : aucun jour d'équipes gardé)\n"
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
        "  --telecharger             télécharge le résumé des équipes et celui des membres\n"
        "                            (adresses des paramètres), puis les importe et\n"
        "                            affiche les alertes du jour (état de sortie : 0\n"
        "                            importé, 1 téléchargement ou fichier refusé, 2 erreur\n"
        "                            de la base de données, 3 rien de nouveau)\n"
        "  --url-membres URL         l'adresse du résumé des membres, pour cette fois\n"
        "  --url-equipes URL         l'adresse du résumé des équipes, pour cette fois\n"
        "  --delai-reseau S          abandonne un transfert resté S secondes sans\n"
        "                            recevoir d'octet (60 par défaut)\n"
        "  --publier [SERVICE]       publie le rapport du dernier jour (et ses alertes,\n"
        "                            selon les paramètres) sur le salon Discord et le\n"
        "                            groupe Telegram réglés, ou sur le seul SERVICE\n"
        "                            (discord ou telegram) ; réglages et secrets dans\n"
        "                            ~/.config/vemo/publication.ini (mode 600). Un jour\n"
        "                            n'est publié qu'une fois par service (état de\n"
        "                            sortie : 0 publié, 1 refusé par le service ou rien\n"
        "                            de réglé, 2 erreur de la base de données, 3 déjà\n"
        "                            publié ou rien de nouveau)\n"
        "  --republier               avec --publier : publie de nouveau un jour déjà\n"
        "                            publié\n"
        "  --alertes FICHIER.txt     écrit les alertes du jour (plieurs sans points,\n"
        "                            reprises, jalons, arrivées et départs, points en\n"
        "                            baisse) sans ouvrir de fenêtre (état de sortie : 0\n"
        "                            aucune alerte, 4 alertes écrites, 1 fichier\n"
        "                            impossible à écrire, 2 erreur de la base de données)\n"
        "  -h, --help                affiche cette aide\n"
        "\n"
        "Chaque option est donnée une fois au plus. Une valeur ne commence pas par « - » :\n"
        "écrivez ./-nom pour un fichier dont le nom commence par un tiret.\n"
        "Mauvaises options : état de sortie 64.\n");
}

} // namespace vemo
