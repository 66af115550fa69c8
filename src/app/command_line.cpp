#include "app/command_line.h"

#include "app/option_parser.h"
#include "common/whole_number.h"

#include <limits>

namespace vemo {

CommandLine parseCommandLine(const QStringList& args, const QString& defaultDbPath) {
    CommandLine line;
    line.dbPath = defaultDbPath;
    QString team;
    QString stall;
    const std::vector<Option> options{
        {QLatin1String("--db"), {}, &line.dbPath},
        {QLatin1String("--import"), {}, &line.importFile},
        {QLatin1String("--progression"), {}, &line.progressionFile},
        {QLatin1String("--historique"), {}, &line.historyDir},
        {QLatin1String("--tableau"), {}, &line.tableFile},
        {QLatin1String("--equipe"), {}, &team},
        {QLatin1String("--telecharger"), {}, nullptr, &line.fetch},
        {QLatin1String("--url-membres"), {}, &line.userUrl},
        {QLatin1String("--url-equipes"), {}, &line.teamUrl},
        {QLatin1String("--delai-reseau"), {}, &stall},
        {QLatin1String("--alertes"), {}, &line.alertsFile},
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
        if (line.fetch)
            given << QStringLiteral("--telecharger");
        if (!line.alertsFile.isEmpty())
            given << QStringLiteral("--alertes");
        return given;
    }();
    if (commands.size() > 1) {
        line.error = QStringLiteral("%1 et %2 ne vont pas ensemble.")
                         .arg(commands.mid(0, commands.size() - 1).join(QStringLiteral(", ")),
                              commands.last());
        return line;
    }
    if (args.contains(QStringLiteral("--equipe"))) {
        // A team number is a whole number from 0 to 4294967295, digits only.
        bool ok = !team.isEmpty();
        for (const QChar c : team)
            ok = ok && c >= u'0' && c <= u'9';
        const qulonglong value = ok ? team.toULongLong(&ok) : 0;
        if (!ok || value > std::numeric_limits<quint32>::max()) {
            line.error = QStringLiteral("Numéro d'équipe « %1 » non valable : un nombre entier de "
                                        "0 à 4294967295 est attendu.")
                             .arg(team);
            return line;
        }
        if (line.importFile.isEmpty() && line.historyDir.isEmpty() && !line.fetch) {
            line.error =
                QStringLiteral("--equipe va avec --import, --historique ou --telecharger.");
            return line;
        }
        line.team = quint32(value);
    }
    for (const char* option : {"--url-membres", "--url-equipes", "--delai-reseau"}) {
        if (args.contains(QLatin1String(option)) && !line.fetch) {
            line.error = QStringLiteral("%1 va avec --telecharger.").arg(QLatin1String(option));
            return line;
        }
    }
    if (args.contains(QStringLiteral("--delai-reseau"))) {
        bool ok = !stall.isEmpty();
        for (const QChar c : stall)
            ok = ok && c >= u'0' && c <= u'9';
        const int seconds = ok ? stall.toInt(&ok) : 0;
        if (!ok || seconds < 1 || seconds > 3600) {
            line.error = QStringLiteral("Délai réseau « %1 » non valable : un nombre entier de "
                                        "secondes de 1 à 3600 est attendu.")
                             .arg(stall);
            return line;
        }
        line.stallSeconds = seconds;
    }
    return line;
}

bool isHeadless(const CommandLine& line) {
    return !line.importFile.isEmpty() || !line.progressionFile.isEmpty() ||
           !line.historyDir.isEmpty() || !line.tableFile.isEmpty() || line.fetch ||
           !line.alertsFile.isEmpty();
}

QString usageText() {
    return QStringLiteral(
        "Utilisation : vemo [--db FICHIER] [--import FICHIER [--equipe N]\n"
        "                   | --historique DOSSIER [--equipe N] | --progression FICHIER.csv\n"
        "                   | --tableau FICHIER.csv | --alertes FICHIER.txt\n"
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
        "                            (daily_user_summary.txt, ou .bz2) pour une équipe\n"
        "                            (état de sortie : 0 réussi, 1 fichier refusé,\n"
        "                            2 erreur de la base de données)\n"
        "  --equipe N                le numéro d'équipe à lire dans un résumé officiel\n"
        "                            (sinon celui des paramètres)\n"
        "  --historique DOSSIER      importe chaque fichier quotidien du dossier, dans\n"
        "                            l'ordre de leurs dates, dans l'historique\n"
        "                            (état de sortie : 0 au moins un jour importé, les\n"
        "                            fichiers refusés listés, 1 aucun jour importé,\n"
        "                            2 erreur de la base de données)\n"
        "  --tableau FICHIER.csv     écrit le tableau des plieurs (gains sur 24 h, 7 et\n"
        "                            30 jours, PPD sur 7 jours, prochain jalon) en CSV\n"
        "                            sans ouvrir de fenêtre (états de sortie de\n"
        "                            --progression ; 3 : historique vide)\n"
        "  --progression FICHIER.csv écrit la progression du jour en CSV sans ouvrir de fenêtre\n"
        "                            (état de sortie : 0 écrit, 1 fichier refusé ou impossible\n"
        "                            à écrire, 2 erreur de la base de données, 3 rien à\n"
        "                            comparer : classement du jour vide, fichier réduit à\n"
        "                            l'en-tête)\n"
        "  --telecharger             télécharge le résumé des équipes et celui des membres\n"
        "                            (adresses des paramètres), puis les importe et\n"
        "                            affiche les alertes du jour (état de sortie : 0\n"
        "                            importé, 1 téléchargement ou fichier refusé, 2 erreur\n"
        "                            de la base de données, 3 rien de nouveau)\n"
        "  --url-membres URL         l'adresse du résumé des membres, pour cette fois\n"
        "  --url-equipes URL         l'adresse du résumé des équipes, pour cette fois\n"
        "  --delai-reseau S          abandonne un transfert resté S secondes sans\n"
        "                            recevoir d'octet (60 par défaut)\n"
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
