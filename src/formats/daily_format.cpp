#include "formats/daily_format.h"

#include "formats/summary_rules.h"
#include "formats/team_summary.h"
#include "streams/bzip2_chunks.h"

#include <QByteArray>
#include <QFile>

namespace vemo {

namespace {

// Enough for the first two lines of either format.
constexpr qsizetype kStartBytes = 64 * 1024;
// A compressed file gives its first bytes once its first block is read: no block is larger.
constexpr qint64 kFirstBlockBytes = 4 * 1024 * 1024;

// The first two lines, without their ends.
void firstTwoLines(const QByteArray& start, QByteArrayView& first, QByteArrayView& second) {
    QByteArrayView rest(start);
    QByteArrayView lines[2];
    for (QByteArrayView& line : lines) {
        const qsizetype lf = rest.indexOf('\n');
        line = lf < 0 ? rest : rest.first(lf);
        rest = lf < 0 ? QByteArrayView() : rest.sliced(lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    first = lines[0];
    second = lines[1];
    if (first.startsWith("\xEF\xBB\xBF"))
        first = first.sliced(3);
}

// A summary, with the instant of its line 1 when it gives one.
bool looksLikeSummary(const QByteArray& start, std::optional<QDateTime>* instant = nullptr) {
    QByteArrayView first;
    QByteArrayView second;
    firstTwoLines(start, first, second);
    const std::optional<QDateTime> stamp = readSummaryTimestamp(first);
    if (instant)
        *instant = stamp;
    return stamp.has_value() || isSummaryHeader(second);
}

// The team summary is told from the user summary by its header alone.
bool looksLikeTeamSummary(const QByteArray& start) {
    QByteArrayView first;
    QByteArrayView second;
    firstTwoLines(start, first, second);
    return isTeamSummaryHeader(second);
}

// Either summary, with the instant of its line 1 (both give it the same way).
DailyFormat formatOfStart(const QByteArray& start, DailyFormat otherwise,
                          std::optional<QDateTime>* instant = nullptr) {
    const bool summary = looksLikeSummary(start, instant);
    if (looksLikeTeamSummary(start))
        return DailyFormat::TeamSummary;
    return summary ? DailyFormat::Summary : otherwise;
}

} // namespace

DailyFormat dailyFormat(QIODevice& device) {
    return readDailyHead(device).format;
}

DailyHead readDailyHead(QIODevice& device) {
    DailyHead head;
    if (device.peek(3) != "BZh") {
        head.format =
            formatOfStart(device.read(kStartBytes), DailyFormat::VemoList, &head.summaryInstant);
        if (head.format == DailyFormat::VemoList)
            head.summaryInstant.reset();
        return head;
    }

    Bzip2Chunks decoded(device);
    QByteArray start;
    QByteArrayView chunk;
    while (start.count('\n') < 2 && start.size() < kStartBytes &&
           decoded.bytesRead() < kFirstBlockBytes && decoded.next(chunk))
        start.append(chunk.first(std::min(chunk.size(), kStartBytes)));
    if (decoded.fault() != ChunkSource::Fault::None && start.count('\n') < 2) {
        head.format = DailyFormat::Summary;
        return head;
    }
    head.format = formatOfStart(start, DailyFormat::Unknown, &head.summaryInstant);
    if (head.format == DailyFormat::Unknown)
        head.summaryInstant.reset();
    return head;
}

DailyFormat dailyFormat(const QString& path) {
    return readDailyHead(path).format;
}

DailyHead readDailyHead(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DailyHead{};
    return readDailyHead(file);
}

} // namespace vemo
