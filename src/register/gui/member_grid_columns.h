#pragma once

#include <QString>

namespace vemo::member_grids {

// What the register window's three lists hold, shared by its files (lists and actions).

// The columns of the three grids.
inline constexpr int kPlieursNumber = 0;
inline constexpr int kPlieursName = 1;
inline constexpr int kActifsNumber = 0;
inline constexpr int kActifsActif = 1;
inline constexpr int kActifsSemaine = 2;
inline constexpr int kActifsName = 3;
inline constexpr int kMissingName = 1;

// The active members' flags as the grid shows them.
inline const QString kYes = QStringLiteral("Y");
inline const QString kNo = QStringLiteral("N");

inline QString yesNo(bool value) {
    return value ? kYes : kNo;
}

} // namespace vemo::member_grids
