#include "store/open_failure.h"

#include "store/engine_advice.h"

#include <QDir>

namespace vemo {

QString describeOpenFailure(const QString& path, const StoreError& error) {
    const QString file = QDir::toNativeSeparators(path);
    QString why;
    if (error.context() == QLatin1String("missing"))
        why = QStringLiteral("Le fichier n'existe pas. Une base neuve se crée avec la commande "
                             "vemo_mkdb « %1 » (ou en lançant vemo avec les fenêtres).")
                  .arg(file);
    else if (error.context() == QLatin1String("jet"))
        why = QStringLiteral("C'est une base de l'ancien programme (Microsoft Access / Jet) : "
                             "elle ne peut pas être ouverte telle quelle.");
    else if (error.context() == QLatin1String("empty"))
        why = QStringLiteral("Le fichier est vide : ce n'est pas une base de données.");
    else if (error.context() == QLatin1String("table"))
        why = QStringLiteral("Une table manque dans la base.");
    else if (const auto* missing = dynamic_cast<const MissingColumnError*>(&error))
        why = QStringLiteral("La colonne « %1 » manque dans la table « %2 ».")
                  .arg(missing->column(), missing->table());
    else if (error.context() == QLatin1String("directory"))
        why = QStringLiteral("C'est un dossier, pas un fichier.");
    else if (error.context() == QLatin1String("unreadable"))
        why = QStringLiteral("La lecture du fichier est refusée.");
    else if (!engineAdvice(error.code()).isEmpty())
        why = engineAdvice(error.code());
    else
        why = QStringLiteral("Le fichier n'est pas une base de données valide.");
    return QStringLiteral("Impossible d'ouvrir la base de données\n%1\n\n%2\n%3")
        .arg(file, why, error.describe());
}

QString offerToCreateText(const QString& path) {
    return QStringLiteral("La base de données\n%1\nn'existe pas.\n\nCréer une base neuve à cet "
                          "endroit ?")
        .arg(QDir::toNativeSeparators(path));
}

QString describeCreateFailure(const QString& path, const StoreError& error) {
    return QStringLiteral("Impossible de créer la base de données\n%1\n\n%2")
        .arg(QDir::toNativeSeparators(path), error.describe());
}

} // namespace vemo
