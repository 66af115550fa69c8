#include "settings/settings_check.h"

#include "store/settings_store.h"

#include <QRegularExpression>
#include <QUrl>
#include <limits>
#include <optional>

namespace vemo {

namespace {

// Only plain whole numbers: a fraction ("12,5") or thousands separators would be read
// differently from one regional notation to the next.
QLocale plainNotation(const QLocale& locale) {
    QLocale notation = locale;
    notation.setNumberOptions(notation.numberOptions() | QLocale::RejectGroupSeparator);
    return notation;
}

enum class Reading { Number, NotNumeric, TooLarge };

// A whole number of at most 64 bits; a longer run of digits is a number too large.
Reading readWhole(const QString& text, const QLocale& locale, qint64& value) {
    bool ok = false;
    value = plainNotation(locale).toLongLong(text, &ok);
    if (ok)
        return Reading::Number;
    static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]+$"));
    return digits.match(text).hasMatch() ? Reading::TooLarge : Reading::NotNumeric;
}

// What a box of a whole number says when it refuses the text typed.
struct WholeRefusals {
    const QString& notNumeric;
    const QString& negative;
    const QString& tooLarge;
};

// Reads a whole number from 0 to max into value; the refusal that fits, empty when accepted.
QString refusalOf(const QString& typed, const QLocale& locale, qint64 max,
                  const WholeRefusals& refusals, qint64& value) {
    switch (readWhole(typed, locale, value)) {
    case Reading::NotNumeric:
        return refusals.notNumeric;
    case Reading::TooLarge:
        return refusals.tooLarge;
    case Reading::Number:
        break;
    }
    if (value < 0)
        return refusals.negative;
    return value > max ? refusals.tooLarge : QString();
}

} // namespace

SettingsCheck checkSettings(const QString& pageSizeText, const QString& path,
                            const QLocale& locale) {
    bool ok = false;
    const qint64 pageSize = plainNotation(locale).toLongLong(pageSizeText.trimmed(), &ok);
    if (!ok)
        return {kPageSizeNotNumeric};
    if (pageSize == 0)
        return {kPageSizeZero};
    if (pageSize < 0)
        return {kPageSizeNegative};
    if (path.isEmpty() || path == kPathNotSet)
        return {kPathInvalid};
    return {QString(), pageSize};
}

TeamCheck checkTeamNumber(const QString& text, const QLocale& locale) {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    qint64 team = 0;
    if (const QString refusal = refusalOf(typed, locale, std::numeric_limits<quint32>::max(),
                                          {kTeamNotNumeric, kTeamNegative, kTeamTooLarge}, team);
        !refusal.isEmpty())
        return {refusal, std::nullopt};
    return {QString(), quint32(team)};
}

DaysKeptCheck checkDaysKept(const QString& text, const QLocale& locale) {
    qint64 days = 0;
    if (const QString refusal =
            refusalOf(text.trimmed(), locale, std::numeric_limits<int>::max(),
                      {kDaysKeptNotNumeric, kDaysKeptNegative, kDaysKeptTooLarge}, days);
        !refusal.isEmpty())
        return {refusal};
    return {QString(), int(days)};
}

DaysKeptCheck checkUpdatesKept(const QString& text, const QLocale& locale) {
    qint64 days = 0;
    if (const QString refusal =
            refusalOf(text.trimmed(), locale, kUpdatesKeptMost,
                      {kUpdatesKeptInvalid, kUpdatesKeptInvalid, kUpdatesKeptInvalid}, days);
        !refusal.isEmpty())
        return {refusal};
    return {QString(), int(days)};
}

namespace {

bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

std::optional<int> daysIn(const QString& text, const QLocale& locale, int most) {
    qint64 days = 0;
    if (readWhole(text.trimmed(), locale, days) != Reading::Number || days < 1 || days > most)
        return std::nullopt;
    return int(days);
}

} // namespace

FetchSettingsCheck checkFetchSettings(const QString& userUrl, const QString& teamUrl,
                                      const QString& cacheDays, const QString& idleDays,
                                      const QLocale& locale) {
    FetchSettingsCheck check;
    check.settings.userUrl = userUrl.trimmed();
    check.settings.teamUrl = teamUrl.trimmed();
    for (const QString& url : {check.settings.userUrl, check.settings.teamUrl}) {
        if (!isWebAddress(url)) {
            check.refusal = kUrlInvalid.arg(url);
            return check;
        }
    }
    const std::optional<int> cache = daysIn(cacheDays, locale, 3650);
    if (!cache) {
        check.refusal = kCacheDaysInvalid;
        return check;
    }
    const std::optional<int> idle = daysIn(idleDays, locale, 365);
    if (!idle) {
        check.refusal = kIdleDaysInvalid;
        return check;
    }
    check.settings.cacheDays = *cache;
    check.settings.idleDays = *idle;
    return check;
}

} // namespace vemo
