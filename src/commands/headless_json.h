#pragma once

#include <QString>
#include <optional>

#include <QString>

namespace vemo {

// Writes the day's members as JSON (the official statistics' member matrix, extended)
// without any window. Returns the exit statuses of --tableau (3: an empty history, the file
// holds the header row alone).
int runHeadlessJson(const QString& dbPath, const QString& file,
                    std::optional<quint32> team = std::nullopt);

} // namespace vemo
