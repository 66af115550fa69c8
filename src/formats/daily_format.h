#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class QIODevice;

namespace vemo {

enum class DailyFormat {
    VemoList, // the Vemo list (also any plain file that is not a summary: its reader says why)
    Summary,  // the official Folding@Home daily user summary, plain or compressed
    Unknown,  // a compressed file that is not a summary
};

// Which reader takes a daily file, from its content whatever its name: a bzip2 file (its
// magic) is decoded at its start; a summary has its date and time on line 1 or one of its
// headers on line 2. A compressed file too damaged to show its start is taken as a summary,
// so that its reader tells the damage; a file that cannot be read is left to the Vemo list
// reader, which says why.
DailyFormat dailyFormat(const QString& path);
// The same on a device from its current position, by peeking only: nothing is consumed, so
// that a pipe's reader still takes it from its first byte.
DailyFormat dailyFormat(QIODevice& device);

// The instant line 1 of a summary gives (plain or compressed), read from its first bytes only;
// nothing when the file is no summary or cannot be read.
std::optional<QDateTime> summaryInstant(const QString& path);

} // namespace vemo
