#pragma once

#include "commands/report_output.h"

#include <QString>
#include <optional>

namespace vemo {

// Draws the 468 × 60 signature banner (PNG) without any window. Returns the exit statuses of
// --tableau; with an empty history nothing is written (3).
int runHeadlessSignature(const QString& dbPath, const QString& file, const BannerColours& colours,
                         BannerPainter paint, std::optional<quint32> team);

} // namespace vemo
