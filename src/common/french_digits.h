#pragma once

#include <QString>
#include <QStringView>

namespace vemo {

// The blank French puts between groups of three digits: a narrow no-break space.
inline constexpr char16_t kFrenchGroupSeparator = u'\u202F';

// A whole number in threes for the screen: 4875120 gives "4 875 120".
QString frenchDigits(qint64 value);
// Points or work units as stored, shown in threes whatever separators they were stored with;
// a text that does not read as a whole number is shown as it is.
QString frenchDigits(QStringView stored);

// The word for a count, by the French rule: singular for 0 and 1 (and -1), plural from 2.
QString frenchPlural(qint64 count, QStringView singular, QStringView plural);
// The count in threes and its word: "0 point", "1 point", "1 200 points".
QString frenchCount(qint64 count, QStringView singular, QStringView plural);

} // namespace vemo
