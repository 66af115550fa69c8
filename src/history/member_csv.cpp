#include "history/member_csv.h"

#include "common/csv.h"
#include "history/member_columns.h"

namespace vemo {

QByteArray memberTableCsv(const MemberTable& table) {
    CsvTable csv(memberHeaders(), qsizetype(table.rows.size()));
    for (const int index : table.byPosition) {
        const MemberRow& row = table.rows[size_t(index)];
        for (int c = 0; c < kMemberColumnCount; ++c) {
            const MemberColumn column = MemberColumn(c);
            const QString cell = memberCell(row, column, NumberStyle::Plain);
            if (column == MemberColumn::Plieur)
                csv.addName(cell);
            else
                csv.add(cell);
        }
        csv.endRow();
    }
    return csv.bytes();
}

} // namespace vemo
