#pragma once

#include "history/member_table.h"

#include <QByteArray>

namespace vemo {

// The member table as CSV, the way the progression's report is written (UTF-8 with a
// byte-order mark, semicolons, CR LF, quoted where needed, names guarded against formulas):
// the header row of the columns' names, then one row per member of the latest day by
// position, numbers as plain integers, an empty cell where there is nothing to compare with.
QByteArray memberTableCsv(const MemberTable& table);

} // namespace vemo
