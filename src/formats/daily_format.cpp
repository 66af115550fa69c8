#include "formats/daily_format.h"

#include "common/file_names.h"
#include "common/text_rules.h"
#include "formats/summary_rules.h"
#include "formats/team_summary.h"
#include "streams/bzip2_blocks.h"
#include "streams/bzip2_chunks.h"

#include <QBuffer>

#include <QByteArray>
#include <QFile>

namespace vemo {

namespace {

// Enough for the first two lines of either format.
constexpr qsizetype kStartBytes = 64 * 1024;
// A compressed file gives its first bytes once its first block is read: no block is larger.
// That much of a pipe is held until its reader takes it.
constexpr qint64 kFirstBlockBytes = 4 * 1024 * 1024;

// A summary of the members or of the teams, with the instant of its line 1 when it gives one.
DailyFormat formatOfStart(const QByteArray& start, DailyFormat otherwise,
                          std::optional<QDateTime>& instant) {
    const SummaryFirstLine first = summaryFirstLine(start);
    instant = first.instant;
    const QByteArrayView rest = QByteArrayView(start).sliced(first.next);
    const qsizetype lf = rest.indexOf('\n');
    QByteArrayView second = lf < 0 ? rest : rest.first(lf);
    if (second.endsWith('\r'))
        second.chop(1);
    // The team summary is told from the user summary by its header alone; a header on line 1
    // is a summary that lacks its date line, which its reader names.
    if (isTeamSummaryHeader(second) || isTeamSummaryHeader(first.text))
        return DailyFormat::TeamSummary;
    if (isSummaryHeader(first.text))
        return DailyFormat::Summary;
    if (instant || isSummaryHeader(second) || summaryWithCrLineEnds(start))
        return DailyFormat::Summary;
    instant.reset();
    return otherwise;
}

// The first of lines 1 and 2 that runs past kMaxHeadLineBytes without its end; 0 when both
// end in time (or the text ends first).
int unendedLine(QByteArrayView start) {
    qsizetype from = 0;
    for (int line = 1; line <= 2; ++line) {
        const qsizetype lf = start.indexOf('\n', from);
        const qsizetype length = (lf < 0 ? start.size() : lf) - from;
        if (length > kMaxHeadLineBytes)
            return line;
        if (lf < 0)
            return 0;
        from = lf + 1;
    }
    return 0;
}

// The start of a file's text, by peeking only: its first bytes, or those its compressed stream
// gives (damaged: the stream could not give its first two lines).
QByteArray startOf(QIODevice& device, bool& compressed, bool& damaged) {
    // Only peeked: a pipe is read once, and its reader takes it from its first byte.
    QByteArray head = device.peek(kStartBytes);
    compressed = isBzip2(head);
    damaged = false;
    if (!compressed)
        return head;
    QByteArray bytes = device.peek(kFirstBlockBytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Bzip2Chunks decoded(buffer);
    QByteArray start;
    QByteArrayView chunk;
    while (start.count('\n') < 2 && start.size() < kStartBytes && decoded.next(chunk))
        start.append(chunk.first(std::min(chunk.size(), kStartBytes)));
    damaged = decoded.fault() != ChunkSource::Fault::None && start.count('\n') < 2;
    return start;
}

} // namespace

DailyHead readDailyHead(QIODevice& device) {
    bool compressed = false;
    bool damaged = false;
    const QByteArray start = startOf(device, compressed, damaged);
    DailyHead head;
    if (damaged) {
        head.format = DailyFormat::Summary;
        return head;
    }
    if (const int line = unendedLine(start); line > 0) {
        head.format = DailyFormat::Unended;
        head.unendedLine = line;
        return head;
    }
    head.format = formatOfStart(start, compressed ? DailyFormat::Unknown : DailyFormat::VemoList,
                                head.summaryInstant);
    return head;
}

DailyHead readDailyHead(const QString& path) {
    QFile file;
    QString why;
    if (!openForReading(file, path, why))
        return DailyHead{};
    return readDailyHead(file);
}

DailyFormat dailyFormat(QIODevice& device) {
    return readDailyHead(device).format;
}

DailyFormat dailyFormat(const QString& path) {
    return readDailyHead(path).format;
}

std::optional<QDateTime> summaryInstant(const QString& path) {
    return readDailyHead(path).summaryInstant;
}

SummaryFirstLine summaryFirstLine(QByteArrayView start) {
    SummaryFirstLine first;
    const qsizetype lf = start.indexOf('\n');
    first.next = lf < 0 ? start.size() : lf + 1;
    QByteArrayView line = lf < 0 ? start : start.first(lf);
    if (line.endsWith('\r'))
        line.chop(1);
    first.text = withoutUtf8Bom(line);
    first.instant = readSummaryTimestamp(first.text);
    return first;
}

bool summaryWithCrLineEnds(QByteArrayView start) {
    start = withoutUtf8Bom(start);
    const qsizetype cr = start.indexOf('\r');
    const qsizetype lf = start.indexOf('\n');
    if (cr < 0 || (lf >= 0 && lf <= cr + 1))
        return false;
    return readSummaryTimestamp(start.first(cr)).has_value();
}

} // namespace vemo
