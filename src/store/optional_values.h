#pragma once

#include "store/database.h"

#include <QtGlobal>
#include <limits>
#include <optional>

namespace vemo {

// A column that may hold NULL (a figure unknown that day), read and bound as an optional.
inline std::optional<qint64> optionalInt(const Statement& statement, int column) {
    if (statement.isNull(column))
        return std::nullopt;
    return statement.int64(column);
}

inline void bindOptional(Statement& statement, int index, const std::optional<qint64>& value) {
    if (value)
        statement.bind(index, *value);
    else
        statement.bindNull(index);
}

// Points added up without wrapping: a damaged or hostile file's figures stop at the limits.
inline qint64 saturatedAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace vemo
