#pragma once

#include <QDir>
#include <QString>

namespace vemo::test {

// What a second program on the same database says, as the user reads it.
inline QString busyText(const QString& databasePath) {
    return QStringLiteral("La base de données\n%1\nest déjà utilisée par un autre vemo.\n"
                          "Fermez-le avant d'en lancer un autre.")
        .arg(QDir::toNativeSeparators(databasePath));
}

} // namespace vemo::test
