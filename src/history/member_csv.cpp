#include "history/member_csv.h"

#include "common/csv.h"
#include "history/member_columns.h"

namespace vemo {

QByteArray memberTableCsv(const MemberTable& table) {
    return csvTable(memberHeaders(), qsizetype(table.byPosition.size()), int(MemberColumn::Plieur),
                    [&table](qsizetype row, int column) {
                        return memberCell(table.rows[size_t(table.byPosition[size_t(row)])],
                                          MemberColumn(column), NumberStyle::Plain);
                    });
}

} // namespace vemo
