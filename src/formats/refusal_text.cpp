#include "formats/refusal_text.h"

#include "common/file_names.h"

namespace vemo {

namespace {
const QString kBaseUnchanged = QStringLiteral("\nLa base de données n'a pas été modifiée.");
} // namespace

QString withBaseUnchanged(const QString& reason) {
    return reason + kBaseUnchanged;
}

QString withoutBaseUnchanged(QString message) {
    message.remove(kBaseUnchanged);
    return message;
}

QString cannotOpenFileText(const QString& file, const QString& why) {
    return QStringLiteral("Impossible d'ouvrir le fichier « %1 » : %2.")
        .arg(shownFileName(file), why);
}

QString readErrorText(const QString& file, qint64 line, const QString& why) {
    return QStringLiteral("Le fichier « %1 » n'a pas pu être lu jusqu'au bout (ligne %2) : "
                          "%3.")
        .arg(shownFileName(file), QString::number(line), why);
}

QString refusedAtLineText(const QString& file, qint64 line, const QString& reason) {
    return QStringLiteral("Le fichier « %1 » n'a pas été importé.\nLigne %2 : %3.")
        .arg(shownFileName(file), QString::number(line), reason);
}

} // namespace vemo
