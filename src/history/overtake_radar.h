#pragma once

#include "common/catch_up.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace vemo {

struct MemberTable;

struct RadarEntry {
    int row = 0;               // the member ahead, an index into the table's rows
    std::optional<qint64> gap; // their points minus the member's
    CloseTime close;
};

// The five members just above the row's member on the latest day, nearest first (fewer at
// the top of the ranking).
std::vector<RadarEntry> overtakeRadar(const MemberTable& table, int row);

} // namespace vemo
