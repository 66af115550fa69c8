#include "store/write_access.h"

#include <QDir>
#include <QFileInfo>

namespace vemo {

QString writeAccessProblem(const QString& databasePath) {
    const QFileInfo file(databasePath);
    if (file.exists() && !file.isWritable())
        return QStringLiteral("le fichier est protégé en écriture");
    const QFileInfo directory(file.absolutePath());
    if (!directory.isWritable())
        return QStringLiteral("son dossier est protégé en écriture");
    return QString();
}

QString readOnlyNotice(const QString& databasePath, const QString& problem) {
    return QStringLiteral("La base de données\n%1\nest en lecture seule : %2.\n\n"
                          "Les classements peuvent être consultés, mais la mise à jour, les "
                          "paramètres et l'ajout de plieurs seront refusés.")
        .arg(QDir::toNativeSeparators(databasePath), problem);
}

} // namespace vemo
