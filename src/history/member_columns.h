#pragma once

#include "common/table_cells.h"
#include "history/member_table.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vemo {

// The columns of the member table, in this order on screen and in the CSV.
enum class MemberColumn {
    Rank,
    Plieur,
    QvRef,
    Points,
    Gain24h,
    Gain7d,
    Gain30d,
    Rank7d,
    Evolution7d,
    FirstDay,
    Ppd7d,
    NextMilestone,
    DaysToMilestone,
    LastUpdate,
    Pace24h
};
constexpr int kMemberColumnCount = 15;
const QStringList& memberHeaders();

// The cell text: numbers in the given style (Évol. 7 j signed, "+3", on screen only), the first
// day as dd/MM/yyyy, an empty cell where there is nothing to compare with.
QString memberCell(const MemberRow& row, MemberColumn column, NumberStyle style);

// Largest first for the points and the changes, smallest first for the positions, texts and
// the first day.
Qt::SortOrder defaultMemberSortOrder(MemberColumn column);

// Sorts one table again and again; the order by name is worked out at the first sort by name
// and kept. The table must outlive the sorter. Numbers sort as numbers, an empty cell (or a
// register number that is not a number) after every number in either direction, ties in the
// table's row order.
class MemberSorter {
public:
    explicit MemberSorter(const MemberTable& table) : m_table(&table) {}
    std::vector<int> sorted(MemberColumn column, Qt::SortOrder order);

private:
    void sortNames();

    const MemberTable* m_table;
    std::vector<int> m_nameOrder; // by name, in ascending order
};

// The filters of the table: active members gained points over 7 days, inactive ones did not
// (or cannot be compared), new ones were on no day before the latest.
enum class MemberFilter { All, Active, New, Inactive };
bool memberMatches(const MemberRow& row, MemberFilter filter);

} // namespace vemo
