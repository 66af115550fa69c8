#pragma once

#include <QStringView>
#include <optional>

namespace vemo {

// Reads points or work units as a whole number, whatever thousands separators the listing
// used (blanks, no-break blanks, dots, commas). Separators must group digits by three, so a
// decimal value ("1234.5") does not read as a number; neither does an empty text.
std::optional<qint64> readGroupedNumber(QStringView text);

} // namespace vemo
