#pragma once

#include "progression/progression.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vemo {

// The table as CSV: UTF-8 with a byte-order mark, semicolons, a header row, CR LF line ends,
// fields holding ';', '"' or a line break quoted, names guarded as csvNameField() does. Rows
// in the given order (storage order when empty).
QByteArray progressionCsv(const Progression& progression, const std::vector<int>& order = {});
QByteArray csvField(const QString& text);
// A folder's name as a field: one that begins with '=', '+', '-', '@', a TAB or a CR gets a
// leading apostrophe, so that a spreadsheet shows it as text rather than run it as a formula.
QByteArray csvNameField(const QString& name);

} // namespace vemo
