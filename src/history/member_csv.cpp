#include "history/member_csv.h"

#include "history/member_columns.h"
#include "progression/progression_csv.h"

namespace vemo {

QByteArray memberTableCsv(const MemberTable& table) {
    static const char kBom[] = "\xEF\xBB\xBF";
    static const char kLineEnd[] = "\r\n";
    QByteArray csv;
    csv.reserve(qsizetype(128 + table.rows.size() * 80));
    csv.append(kBom);
    const QStringList& headers = memberHeaders();
    for (int c = 0; c < kMemberColumnCount; ++c) {
        if (c > 0)
            csv.append(';');
        csv.append(csvField(headers.at(c)));
    }
    csv.append(kLineEnd);
    for (const int index : table.byPosition) {
        const MemberRow& row = table.rows[size_t(index)];
        for (int c = 0; c < kMemberColumnCount; ++c) {
            if (c > 0)
                csv.append(';');
            const MemberColumn column = MemberColumn(c);
            const QString cell = memberCell(row, column, NumberStyle::Plain);
            csv.append(column == MemberColumn::Plieur ? csvNameField(cell) : csvField(cell));
        }
        csv.append(kLineEnd);
    }
    return csv;
}

} // namespace vemo
