#pragma once

#include <QLocale>
#include <QString>

namespace vemo {

// What the settings dialog's OK finds in its two boxes: either the first refusal's message,
// or the page size to store.
struct SettingsCheck {
    QString refusal; // empty when both values are accepted
    qint64 pageSize = 0;
};

inline const QString kPageSizeNotNumeric =
    QStringLiteral("Le nombre de vemo à lister doit être un nombre entier.");
inline const QString kPageSizeZero =
    QStringLiteral("Le nombre de vemo à lister ne peut pas être à zéro.");
inline const QString kPageSizeNegative =
    QStringLiteral("Le nombre de vemo à lister ne peut pas être négatif.");
inline const QString kPathInvalid = QStringLiteral("Chemin des vemo invalide.");

// The checks in their order: the page size must be a whole number of at least 1, written in
// the given regional notation (blanks around it allowed); then the directory must be neither
// empty nor exactly "null". The directory need not exist, and blanks alone are a directory.
SettingsCheck checkSettings(const QString& pageSizeText, const QString& path,
                            const QLocale& locale = QLocale());

} // namespace vemo
