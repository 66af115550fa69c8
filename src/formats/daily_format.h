#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

class QIODevice;

namespace vemo {

enum class DailyFormat {
    VemoList,    // the Vemo list (also any plain file that is not a summary: its reader says why)
    Summary,     // the official Folding@Home daily user summary, plain or compressed
    Unknown,     // a compressed file that is not a summary
    TeamSummary, // the official Folding@Home daily team summary, plain or compressed
    Unended,     // line 1 or line 2 not ended within kMaxHeadLineBytes: no daily file at all
};

// Line 1 (a summary's date) and line 2 (its header) of every daily file end within this many
// bytes; past them, the file is refused at once (a device such as /dev/zero, a bomb).
constexpr qsizetype kMaxHeadLineBytes = 4 * 1024;
// The decoded bytes a compressed daily file may give (the real day's summary gives about 80 MB):
// past them, the file is a compression bomb, not a summary.
constexpr qint64 kMaxDecodedBytes = qint64(8) << 30;
// A compressed summary gives a few times its size; past a thousand times, and past 64 MiB, it is
// a compression bomb, named so at once rather than decoded to the limit above.
inline bool looksLikeBomb(qint64 decoded, qint64 compressed) {
    return decoded > (qint64(64) << 20) && decoded / qMax<qint64>(compressed, 1) > 1000;
}

// Which reader takes a daily file, from its content whatever its name: a bzip2 file (its
// magic) is decoded at its start; a summary has its date and time on line 1 or one of its
// headers on line 2; the team summary has its own header on line 2. A compressed file too
// damaged to show its start is taken as a summary, so that its reader tells the damage; a file
// that cannot be read is left to the Vemo list reader, which says why.
DailyFormat dailyFormat(const QString& path);
// The same on a device from its current position, by peeking only: nothing is consumed, so
// that a pipe's reader still takes it from its first byte.
DailyFormat dailyFormat(QIODevice& device);

// The format and, for an official summary (of the members or of the teams), the instant its
// line 1 gives (none when line 1 is not its date and time): what can be known of a daily file
// from its head alone.
struct DailyHead {
    DailyFormat format = DailyFormat::VemoList;
    std::optional<QDateTime> summaryInstant;
    int unendedLine = 0; // Unended: the line (1 or 2)
};
DailyHead readDailyHead(const QString& path);
DailyHead readDailyHead(QIODevice& device);

// The instant line 1 of a summary gives (plain or compressed), read from its first bytes only;
// nothing when the file is no summary or cannot be read.
std::optional<QDateTime> summaryInstant(const QString& path);

// Line 1 of a summary's text (of the members or of the teams): the one reading of its date and
// time, for the recognition of formats and for the readers alike. text: without the byte-order
// mark and the line's end; next: where line 2 begins (the end of start when there is none).
struct SummaryFirstLine {
    QByteArrayView text;
    std::optional<QDateTime> instant;
    qsizetype next = 0;
};
SummaryFirstLine summaryFirstLine(QByteArrayView start);
// Whether start is a summary whose lines end with CR alone: its date and time, then a CR that
// no LF follows. Its reader refuses it saying so.
bool summaryWithCrLineEnds(QByteArrayView start);

} // namespace vemo
