#pragma once

#include <QStringView>
#include <optional>

namespace vemo {

// Which blanks may stand around a whole number.
enum class Blanks {
    Spaces,    // U+0020 only: the fields of the daily file
    Whitespace // any white space QString::trimmed() removes (tabs, no-break spaces...): typed text
};

// A whole number that fits 32 bits: an optional sign then the ASCII digits 0 to 9 only (no
// separators, exponents or digits of other scripts), blanks around it allowed.
std::optional<qint32> parseWholeNumber(QStringView text, Blanks blanks);

// A count given on the command line or in a setting: ASCII digits only (no sign, no blanks),
// from 0 to max.
std::optional<quint64> parseCount(QStringView text, quint64 max);

} // namespace vemo
