#include "app/command_line.h"

#include "app/option_parser.h"
#include "common/whole_number.h"

#include <limits>

namespace vemo {

CommandLine parseCommandLine(const QStringList& args, const QString& defaultDbPath) {
    CommandLine line;
    line.dbPath = defaultDbPath;
    QString team;
    const std::vector<Option> options{
        {QLatin1String("--db"), {}, &line.dbPath},
        {QLatin1String("--import"), {}, &line.importFile},
        {QLatin1String("--progression"), {}, &line.progressionFile},
        {QLatin1String("--historique"), {}, &line.historyDir},
        {QLatin1String("--tableau"), {}, &line.tableFile},
        {QLatin1String("--equipes"), {}, &line.teamsFile},
        {QLatin1String("--equipe"), {}, &team},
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
        if (!line.teamsFile.isEmpty())
            given << QStringLiteral("--equipes");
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
        if (line.importFile.isEmpty() && line.historyDir.isEmpty() && line.teamsFile.isEmpty()) {
            line.error = QStringLiteral("--equipe va avec --import, --historique ou --equipes.");
            return line;
        }
        line.team = quint32(value);
    }
    return line;
}

bool isHeadless(const CommandLine& line) {
    return !line.importFile.isEmpty() || !line.progressionFile.isEmpty() ||
           !line.historyDir.isEmpty() || !line.tableFile.isEmpty() || !line.teamsFile.isEmpty();
}

QString usageText() {
    return QStringLiteral(
        "Utilisation : vemo [--db FICHIER] [--import FICHIER [--equipe N]\n"
        "                   | --historique DOSSIER [--equipe N] | --progression FICHIER.csv\n"
        "                   | --tableau FICHIER.csv | --equipes FICHIER.csv [--equipe N]]\n"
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
        "                            2 erreur de la base de données)\n"
        "  --equipe N                le numéro d'équipe à lire dans un résumé officiel\n"
        "                            ou à montrer par --equipes (sinon celui des\n"
        "                            paramètres)\n"
        "  --historique DOSSIER      importe chaque fichier quotidien du dossier, dans\n"
        "                            l'ordre de leurs dates, dans l'historique\n"
        "                            (état de sortie : 0 au moins un jour importé, les\n"
        "                            fichiers refusés listés, 1 aucun jour importé,\n"
        "                            2 erreur de la base de données)\n"
        "  --tableau FICHIER.csv     écrit le tableau des plieurs (gains sur 24 h, 7 et\n"
        "                            30 jours) en CSV sans ouvrir de fenêtre (états de\n"
        "                            sortie de --progression ; 3 : historique vide)\n"
        "  --equipes FICHIER.csv     écrit le radar de l'équipe parmi toutes les équipes\n"
        "                            (les 5 équipes devant elle, elle, les 5 derrière) en\n"
        "                            CSV sans ouvrir de fenêtre (états de sortie de\n"
        "                            --progression ; 3 : aucun jour d'équipes gardé)\n"
        "  --progression FICHIER.csv écrit la progression du jour en CSV sans ouvrir de fenêtre\n"
        "                            (état de sortie : 0 écrit, 1 fichier refusé ou impossible\n"
        "                            à écrire, 2 erreur de la base de données, 3 rien à\n"
        "                            comparer : classement du jour vide, fichier réduit à\n"
        "                            l'en-tête)\n"
        "  -h, --help                affiche cette aide\n"
        "\n"
        "Chaque option est donnée une fois au plus. Une valeur ne commence pas par « - » :\n"
        "écrivez ./-nom pour un fichier dont le nom commence par un tiret.\n"
        "Mauvaises options : état de sortie 64.\n");
}

} // namespace vemo
