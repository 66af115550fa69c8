#pragma once

#include "common/table_cells.h"
#include "progression/progression.h"

#include <QCollatorSortKey>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vemo {

// The columns of the progression table.
enum class ProgressionColumn { Pos, Evolution, Plieur, QvRef, Points, Gain, Wu, GainWu };
constexpr int kProgressionColumnCount = 8;
const QStringList& progressionHeaders();
const QStringList& departedHeaders();

// The cell text of a row: "nouveau" in Évol. for a new member, "?" for a value that did not
// read as a number, an empty gain for a new member.
QString progressionCell(const ProgressionRow& row, ProgressionColumn column, NumberStyle style);
QString departedCell(const DepartedRow& row, int column, NumberStyle style);
// +1 for a rise, -1 for a fall, 0 otherwise (only Évol. and the two gains rise and fall).
int progressionTrend(const ProgressionRow& row, ProgressionColumn column);

// The column's natural first direction: largest first for the changes and the amounts,
// smallest first for the position and the texts.
Qt::SortOrder defaultSortOrder(ProgressionColumn column);
// Indexes into rows in the given order. Numbers sort as numbers; a cell without a number
// ("nouveau", "?", an empty gain, a "???" reference) comes after every number in either
// direction. Ties keep today's storage order.
std::vector<int> sortProgression(const Progression& progression, ProgressionColumn column,
                                 Qt::SortOrder order);

// Sorts one progression again and again: the names' collation keys are worked out once, at
// the first sort by name. The progression must outlive the sorter.
class ProgressionSorter {
public:
    explicit ProgressionSorter(const Progression& progression) : m_progression(&progression) {}
    std::vector<int> sorted(ProgressionColumn column, Qt::SortOrder order);

private:
    const Progression* m_progression;
    std::vector<QCollatorSortKey> m_nameKeys;
};

// Indexes of the rows with the largest gains, largest first, at most count of them; only
// members whose points went up.
std::vector<int> largestGains(const Progression& progression, int count);

} // namespace vemo
