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

} // namespace vemo
