#include "formats/daily_format.h"

#include "common/text_rules.h"
#include "formats/summary_rules.h"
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
    first = withoutUtf8Bom(first);
}

bool looksLikeSummary(const QByteArray& start) {
    QByteArrayView first;
    QByteArrayView second;
    firstTwoLines(start, first, second);
    return readSummaryTimestamp(first).has_value() || isSummaryHeader(second);
}

} // namespace

DailyFormat dailyFormat(QIODevice& device) {
    if (device.peek(3) != "BZh")
        return looksLikeSummary(device.read(kStartBytes)) ? DailyFormat::Summary
                                                          : DailyFormat::VemoList;

    Bzip2Chunks decoded(device);
    QByteArray start;
    QByteArrayView chunk;
    while (start.count('\n') < 2 && start.size() < kStartBytes &&
           decoded.bytesRead() < kFirstBlockBytes && decoded.next(chunk))
        start.append(chunk.first(std::min(chunk.size(), kStartBytes)));
    if (decoded.fault() != ChunkSource::Fault::None && start.count('\n') < 2)
        return DailyFormat::Summary;
    return looksLikeSummary(start) ? DailyFormat::Summary : DailyFormat::Unknown;
}

DailyFormat dailyFormat(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DailyFormat::VemoList;
    return dailyFormat(file);
}

} // namespace vemo
