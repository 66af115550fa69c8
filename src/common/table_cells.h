#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace vemo {

// How a table cell writes a whole number. Grouped: digits in threes with no-break blanks, for
// the screen. Plain: bare digits, so that a spreadsheet reads the cell as a number.
enum class NumberStyle { Grouped, Plain };

QString formatWholeNumber(qint64 value, NumberStyle style);

// The sort key of a number kept as text (a QV-ref): its value, none when it is no number.
std::optional<qint64> numberKeyOf(const QString& text);

// Sorts indexes by keys[index]: numbers as numbers, a missing number after every number in
// either direction, ties in index order. Every sortable table of the program shares it.
void sortByNumberKeys(std::vector<int>& indexes, const std::vector<std::optional<qint64>>& keys,
                      bool descending);

} // namespace vemo
