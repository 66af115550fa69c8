#include "app/command_line.h"

#include "app/option_parser.h"

namespace vemo {

CommandLine parseCommandLine(const QStringList& args, const QString& defaultDbPath) {
    CommandLine line;
    line.dbPath = defaultDbPath;
    const std::vector<Option> options{
        {QLatin1String("--db"), {}, &line.dbPath},
        {QLatin1String("--import"), {}, &line.importFile},
        {QLatin1String("--progression"), {}, &line.progressionFile},
        {QLatin1String("--help"), QLatin1String("-h"), nullptr, &line.help},
    };
    line.error = parseOptions(args, options);
    if (line.error.isEmpty() && !line.importFile.isEmpty() && !line.progressionFile.isEmpty())
        line.error = QStringLiteral("--import et --progression ne vont pas ensemble.");
    return line;
}

QString usageText() {
    return QStringLiteral(
        "Utilisation : vemo [--db FICHIER] [--import FICHIER.txt | --progression FICHIER.csv]\n"
        "\n"
        "Sans option, vemo ouvre sa fenêtre principale sur la base « vemo - base.mdb » :\n"
        "celle de ~/.local/share/vemo/ quand vemo est installé (créée au premier\n"
        "lancement), sinon celle placée à côté du programme.\n"
        "\n"
        "  --db FICHIER              ouvre cette base de données à la place\n"
        "  --import FICHIER.txt      importe le classement du jour sans ouvrir de fenêtre\n"
        "                            (état de sortie : 0 réussi, 1 fichier refusé,\n"
        "                            2 erreur de la base de données)\n"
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
