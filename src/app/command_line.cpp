#include "app/command_line.h"

namespace vemo {

CommandLine parseCommandLine(const QStringList& args, const QString& defaultDbPath) {
    CommandLine line;
    line.dbPath = defaultDbPath;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        auto value = [&](QString& target) {
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
                line.error = QStringLiteral("L'option %1 attend une valeur.").arg(arg);
                return;
            }
            target = args.at(++i);
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            line.help = true;
        else if (arg == QLatin1String("--db"))
            value(line.dbPath);
        else if (arg == QLatin1String("--import"))
            value(line.importFile);
        else if (arg == QLatin1String("--progression"))
            value(line.progressionFile);
        else
            line.error = QStringLiteral("Option inconnue : %1").arg(arg);
        if (!line.error.isEmpty())
            return line;
    }
    if (!line.importFile.isEmpty() && !line.progressionFile.isEmpty())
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
        "                            (état de sortie : 0 écrit, 1 fichier impossible à écrire,\n"
        "                            2 erreur de la base de données, 3 rien à comparer :\n"
        "                            classement du jour vide, fichier réduit à l'en-tête)\n"
        "  -h, --help                affiche cette aide\n");
}

} // namespace vemo
