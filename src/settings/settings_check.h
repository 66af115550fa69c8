#pragma once

#include "store/fetch_store.h"

#include <QLocale>
#include <QString>
#include <optional>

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

inline const QString kTeamNotNumeric =
    QStringLiteral("Le numéro d'équipe doit être un nombre entier.");
inline const QString kTeamNegative = QStringLiteral("Le numéro d'équipe ne peut pas être négatif.");
inline const QString kTeamTooLarge =
    QStringLiteral("Le numéro d'équipe ne peut pas dépasser 4294967295.");
inline const QString kDaysKeptNotNumeric =
    QStringLiteral("Le nombre de jours gardés doit être un nombre entier.");
inline const QString kDaysKeptNegative =
    QStringLiteral("Le nombre de jours gardés ne peut pas être négatif.");
inline const QString kDaysKeptTooLarge =
    QStringLiteral("Le nombre de jours gardés ne peut pas dépasser 2147483647.");

// The team number box: empty (or blanks) for no team, else a whole number from 0 to
// 4294967295 in the given regional notation.
struct TeamCheck {
    QString refusal;
    std::optional<quint32> team;
};
TeamCheck checkTeamNumber(const QString& text, const QLocale& locale = QLocale());

// The days of history kept: a whole number from 0 (every day) up.
struct DaysKeptCheck {
    QString refusal;
    int days = 0;
};
DaysKeptCheck checkDaysKept(const QString& text, const QLocale& locale = QLocale());

// "Relevés gardés": the latest days whose every update is kept, a whole number from 0 (each
// day's last only) to 3650.
constexpr int kUpdatesKeptMost = 3650;
inline const QString kUpdatesKeptInvalid =
    QStringLiteral("Le nombre de jours de relevés gardés doit être un nombre entier de 0 à 3650.");
DaysKeptCheck checkUpdatesKept(const QString& text, const QLocale& locale = QLocale());

inline const QString kUrlInvalid = QStringLiteral(
    "L'adresse « %1 » n'est pas valable : une adresse http:// ou https:// est attendue.");
inline const QString kCacheDaysInvalid =
    QStringLiteral("Le nombre de jours gardés en cache doit être un nombre entier de 1 à 3650.");
inline const QString kIdleDaysInvalid =
    QStringLiteral("Le nombre de jours sans points doit être un nombre entier de 1 à 365.");

// The download boxes: two http or https addresses (blanks around them dropped), the days a
// download stays in the cache (1 to 3650) and the history days without points that make a
// member idle (1 to 365).
struct FetchSettingsCheck {
    QString refusal;
    FetchSettings settings;
};
FetchSettingsCheck checkFetchSettings(const QString& userUrl, const QString& teamUrl,
                                      const QString& cacheDays, const QString& idleDays,
                                      const QLocale& locale = QLocale());

} // namespace vemo
