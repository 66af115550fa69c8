#include "settings/settings_check.h"

#include "store/settings_store.h"

namespace vemo {

SettingsCheck checkSettings(const QString& pageSizeText, const QString& path,
                            const QLocale& locale) {
    // Only plain whole numbers: a fraction ("12,5") or thousands separators would be read
    // differently from one regional notation to the next.
    QLocale notation = locale;
    notation.setNumberOptions(notation.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const qint64 pageSize = notation.toLongLong(pageSizeText.trimmed(), &ok);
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

} // namespace vemo
