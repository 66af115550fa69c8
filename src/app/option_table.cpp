// The options that go with the commands, and the reading of their values.
#include "app/command_line.h"
#include "app/command_table.h"
#include "common/whole_number.h"

#include <limits>

namespace vemo {

namespace {

QString readDatabase(const QString& value, CommandLine& line) {
    line.dbPath = value;
    return QString();
}

QString readTeam(const QString& value, CommandLine& line) {
    const std::optional<quint64> team = parseCount(value, std::numeric_limits<quint32>::max());
    if (!team)
        return QStringLiteral("Numéro d'équipe « %1 » non valable : un nombre entier de 0 à "
                              "4294967295 est attendu.")
            .arg(value);
    line.team = quint32(*team);
    return QString();
}

QString readFormat(const QString& value, CommandLine& line) {
    const std::optional<ReportFormat> format = reportFormatNamed(value);
    if (!format)
        return QStringLiteral("Format « %1 » inconnu : bbcode, markdown, html ou texte est "
                              "attendu.")
            .arg(value);
    line.reportFormat = *format;
    return QString();
}

QString readDays(const QString& value, CommandLine& line) {
    const std::optional<qint32> days = parseWholeNumber(value, Blanks::Spaces);
    if (!days || *days < 1 || *days > 3660)
        return QStringLiteral("Nombre de jours « %1 » non valable : un nombre entier de 1 à "
                              "3660 est attendu.")
            .arg(value);
    line.chartDays = *days;
    return QString();
}

QString readColours(const QString& value, CommandLine& line) {
    const std::optional<BannerColours> colours = parseBannerColours(value);
    if (!colours)
        return QStringLiteral("Couleurs « %1 » non valables : trois couleurs #rrvvbb séparées "
                              "par des virgules (fond,texte,accent) sont attendues.")
            .arg(value);
    line.bannerColours = *colours;
    return QString();
}

QString readStall(const QString& value, CommandLine& line) {
    const std::optional<quint64> seconds = parseCount(value, 3600);
    if (!seconds || *seconds < 1)
        return QStringLiteral("Délai réseau « %1 » non valable : un nombre entier de secondes "
                              "de 1 à 3600 est attendu.")
            .arg(value);
    line.stallSeconds = int(*seconds);
    return QString();
}

QString readGoalDate(const QString& value, CommandLine& line) {
    line.goalDate = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
    if (!line.goalDate.isValid())
        return QStringLiteral("Date « %1 » non valable : JJ/MM/AAAA est attendu.").arg(value);
    return QString();
}

QString readHours(const QString& value, CommandLine& line) {
    const std::optional<qint32> hours = parseWholeNumber(value, Blanks::Spaces);
    if (!hours || *hours < 1 || *hours > 24 * 3660)
        return QStringLiteral("Nombre d'heures « %1 » non valable : un nombre entier de 1 à "
                              "87840 est attendu.")
            .arg(value);
    line.updateHours = *hours;
    return QString();
}

QString readHelp(const QString&, CommandLine& line) {
    line.help = true;
    return QString();
}

} // namespace

const std::vector<OptionRule>& optionTable() {
    static const std::vector<OptionRule> options{
        {"--db", nullptr, "FICHIER", "ouvre cette base de données à la place", readDatabase},
        {"--equipe", nullptr, "N",
         "le numéro d'équipe à lire dans un résumé officiel ou dont parlent --equipes, "
         "--mois, --objectif, --rapport, --json et --signature (sinon celui des paramètres)",
         readTeam},
        {"--toutes", nullptr, nullptr,
         "avec --equipes : toutes les équipes du dernier jour que l'équipe dépasse ou qui la "
         "dépassent dans les 365 jours à leur PPD 7 j, par jours, l'équipe en tête",
         nullptr},
        {"--date", nullptr, "JJ/MM/AAAA", "avec --objectif : la date où l'atteindre", readGoalDate},
        {"--plieur", nullptr, "NOM",
         "avec --objectif : le plieur dont parle l'objectif, son nom du dernier jour", nullptr},
        {"--ancien", nullptr, nullptr,
         "avec --import : importe quand même un fichier plus ancien que le classement du jour",
         nullptr},
        {"--format", nullptr, "F",
         "bbcode (forum), markdown (Discord, messages de 2\u00a0000 caractères au plus), html "
         "(page autonome) ou texte ; sinon d'après l'extension : .bbcode, .md, .html, .txt",
         readFormat},
        {"--tableaux-bbcode", nullptr, nullptr, "tableaux en [table] plutôt qu'en blocs [code]",
         nullptr},
        {"--jours", nullptr, "N", "sur les N derniers jours (30 par défaut)", readDays},
        {"--heures", nullptr, "N", "les relevés des N dernières heures (48 par défaut)", readHours},
        {"--couleurs", nullptr, "FOND,TEXTE,ACCENT", "ses couleurs, en #rrvvbb", readColours},
        {"--url-membres", nullptr, "URL", "l'adresse du résumé des membres, pour cette fois",
         nullptr},
        {"--url-equipes", nullptr, "URL", "l'adresse du résumé des équipes, pour cette fois",
         nullptr},
        {"--delai-reseau", nullptr, "S",
         "abandonne un transfert resté S secondes sans recevoir d'octet (60 par défaut)",
         readStall},
        {"--republier", nullptr, nullptr, "avec --publier : publie de nouveau un jour déjà publié",
         nullptr},
        {"--help", "-h", nullptr, "affiche cette aide", readHelp},
    };
    return options;
}

} // namespace vemo
