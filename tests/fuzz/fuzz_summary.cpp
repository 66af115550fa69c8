// The official daily summary read every way the program reads it: one pass on one thread, the
// bytes given in pieces of any size, the rows read apart on several threads, and compressed
// with bzip2 on several threads. Every way must give the same rows, the same unreadable lines
// and the same refusal.
#include "formats/summary_file.h"
#include "formats/summary_scan.h"
#include "formats/summary_threads.h"
#include "fuzz_support.h"

#include <QBuffer>
#include <QStringList>
#include <bzlib.h>

namespace {

constexpr quint32 kTeam = 7;

struct Reading {
    QStringList rows;
    qint64 skipped = 0;
    qint64 firstSkipped = 0;
    int fault = 0;
    bool operator==(const Reading& other) const {
        return rows == other.rows && skipped == other.skipped &&
               firstSkipped == other.firstSkipped && fault == other.fault;
    }
};

Reading ofScan(vemo::SummaryScan& scan, bool going) {
    Reading reading;
    if (going)
        scan.finish();
    reading.fault = int(scan.fault());
    for (const vemo::TeamMember& member : scan.members())
        reading.rows << QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(member.folding)
                            .arg(QString::fromLatin1(scan.name(member).toByteArray().toHex()))
                            .arg(member.score)
                            .arg(member.wu)
                            .arg(member.line);
    if (scan.fault() != vemo::SummaryScan::Fault::None)
        reading.rows.clear();
    reading.skipped = scan.skippedRows();
    reading.firstSkipped = scan.firstSkippedLine();
    return reading;
}

Reading inPieces(const QByteArray& bytes, qsizetype size) {
    vemo::SummaryScan scan(kTeam);
    bool going = true;
    for (qsizetype at = 0; going && at < bytes.size(); at += size)
        going = scan.feed(QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at)));
    return ofScan(scan, going);
}

Reading onThreads(const QByteArray& bytes, qint64 pieceBytes) {
    // The head on this thread, line by line, as the reader does; the rest on the threads.
    vemo::SummaryScan scan(kTeam);
    qsizetype at = 0;
    bool going = true;
    while (going && scan.lines() < 2 && at < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', at);
        const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
        going = scan.feed(QByteArrayView(bytes).sliced(at, end - at));
        at = end;
    }
    if (going && scan.fault() == vemo::SummaryScan::Fault::None && scan.lines() >= 2) {
        QByteArray rest = bytes.sliced(at);
        QBuffer buffer(&rest);
        buffer.open(QIODevice::ReadOnly);
        vemo::SummaryThreads threads(kTeam, 3, pieceBytes);
        going = threads.run(buffer, {}, at, scan, [](qint64) {});
    }
    return ofScan(scan, going);
}

Reading ofSource(QIODevice& device, int threads) {
    vemo::SummarySource source(device, QStringLiteral("fuzz.txt"), kTeam, threads);
    Reading reading;
    vemo::DayRow row;
    while (source.next(row)) {
    }
    reading.fault = int(source.fault());
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Reading one = inPieces(bytes, std::max<qsizetype>(1, bytes.size()));
    for (const qsizetype piece : {1, 3, 17, 512})
        check(inPieces(bytes, piece) == one);
    for (const qint64 pieceBytes : {1, 5, 64})
        check(onThreads(bytes, pieceBytes) == one);

    // Compressed, decoded on several threads: the same refusal or none.
    QByteArray compressed(bytes.size() + bytes.size() / 50 + 1024, '\0');
    unsigned compressedSize = unsigned(compressed.size());
    if (BZ2_bzBuffToBuffCompress(compressed.data(), &compressedSize,
                                 const_cast<char*>(bytes.constData()), unsigned(bytes.size()), 1, 0,
                                 0) == BZ_OK) {
        compressed.resize(compressedSize);
        QByteArray plainCopy = bytes;
        QBuffer plain(&plainCopy);
        plain.open(QIODevice::ReadOnly);
        QBuffer packed(&compressed);
        packed.open(QIODevice::ReadOnly);
        if (!bytes.startsWith("BZh"))
            check(ofSource(packed, 3) == ofSource(plain, 1));
    }
    return 0;
}
