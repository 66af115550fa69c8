#include "streams/bzip2_chunks.h"
#include "streams/bzip2_parallel.h"
#include "support/bzip2_fixture.h"
#include "support/failing_device.h"

#include <QBuffer>
#include <QtTest>
#include <algorithm>

using namespace vemo;
using test::bzip2Compress;

Q_DECLARE_METATYPE(ChunkSource::Fault)

namespace {

struct Decoded {
    QByteArray bytes;
    ChunkSource::Fault fault = ChunkSource::Fault::None;
    qint64 bytesRead = 0;
};

Decoded drain(ChunkSource& source) {
    Decoded decoded;
    QByteArrayView chunk;
    while (source.next(chunk))
        decoded.bytes.append(chunk);
    decoded.fault = source.fault();
    decoded.bytesRead = source.bytesRead();
    return decoded;
}

// Decodes on the reading thread alone (threads 0) or on that many threads.
Decoded decode(const QByteArray& compressed, int threads,
               ParallelBzip2Chunks::MagicFinder finder = findMagics) {
    QByteArray copy = compressed;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    if (threads == 0) {
        Bzip2Chunks source(device);
        return drain(source);
    }
    ParallelBzip2Chunks source(device, threads, std::move(finder));
    return drain(source);
}

// The real magics, and besides them magics that a compressed block might hold by chance:
// every 99991 bits, of both kinds, and around each real one (inside a stream's header, its
// CRC and its padding too, and overlapping the real one).
void findMagicsAndFakes(QByteArrayView bytes, qint64 baseBit, qint64 fromBit, qint64 toBit,
                        std::vector<MagicAt>& found) {
    std::vector<MagicAt> real;
    findMagics(bytes, baseBit, fromBit, toBit, real);
    std::vector<std::pair<MagicAt, bool>> all; // the magic, and whether it is a fake
    all.reserve(real.size());
    for (const MagicAt& magic : real)
        all.push_back({magic, false});
    constexpr qint64 kEvery = 99991;
    for (qint64 at = (fromBit / kEvery + 1) * kEvery; at < toBit; at += kEvery)
        all.push_back({MagicAt{at, (at / kEvery) % 3 == 0}, true});
    const qint64 endBit = baseBit + bytes.size() * 8 - kBzip2MagicBits;
    for (const MagicAt& magic : real) {
        for (const int shift : {-3, 1, 50, 90}) {
            const qint64 at = magic.bitPos + shift;
            if (at >= fromBit && at < toBit && at <= endBit)
                all.push_back({MagicAt{at, shift % 2 == 0}, true});
        }
    }
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.first.bitPos != b.first.bitPos ? a.first.bitPos < b.first.bitPos
                                                : a.second < b.second;
    });
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0 && all[i].first.bitPos == all[i - 1].first.bitPos)
            continue; // a real magic there stays the real one
        found.push_back(all[i].first);
    }
}

// Bits written one after the other, most significant first.
class Bits {
public:
    void put(quint64 value, int count) {
        for (int i = count - 1; i >= 0; --i)
            m_bits.push_back((value >> i) & 1);
    }
    void append(const std::vector<bool>& bits) {
        m_bits.insert(m_bits.end(), bits.begin(), bits.end());
    }
    const std::vector<bool>& bits() const { return m_bits; }
    QByteArray bytes() const {
        QByteArray out((qsizetype(m_bits.size()) + 7) / 8, '\0');
        for (std::size_t i = 0; i < m_bits.size(); ++i)
            if (m_bits[i])
                out[qsizetype(i / 8)] = char(quint8(out[qsizetype(i / 8)]) | (0x80u >> (i % 8)));
        return out;
    }

private:
    std::vector<bool> m_bits;
};

quint32 bzip2Crc(QByteArrayView data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint32(quint8(c)) << 24;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return ~crc;
}

// The bits of the one block of a stream that libbz2 writes for data: from its magic to the
// end-of-stream magic.
std::vector<bool> blockBitsOf(const QByteArray& data) {
    const QByteArray stream = bzip2Compress(data, 9);
    const qint64 total = stream.size() * 8;
    for (qint64 end = total - 80; end > total - 88; --end) {
        if (readBits(stream, end, 48) == kBzip2EndMagic) {
            std::vector<bool> bits;
            for (qint64 at = 32; at < end; ++at)
                bits.push_back(readBits(stream, at, 1) != 0);
            return bits;
        }
    }
    return {};
}

// Whether bits read as selectors of six tables: no run of more than five ones.
bool readAsSelectors(const std::vector<bool>& bits) {
    int run = 0;
    for (const bool bit : bits) {
        run = bit ? run + 1 : 0;
        if (run > 5)
            return false;
    }
    return true;
}

// A stream whose one block holds "x", written by hand so that the block's selectors (which
// the decoder reads and, past the groups of symbols, does not use) carry a whole well-formed
// block of libbz2 and an end-of-stream magic after it: two magics inside the block's bits,
// and a sound block between them.
QByteArray craftedStream(QByteArray& inner) {
    std::vector<bool> embedded;
    for (int i = 0; i < 10000 && embedded.empty(); ++i) {
        inner = "bloc " + QByteArray::number(i);
        std::vector<bool> bits = blockBitsOf(inner);
        if (!bits.empty() && readAsSelectors(bits))
            embedded = bits;
    }
    if (embedded.empty())
        return {};
    Bits magic;
    magic.put(kBzip2EndMagic, 48);
    embedded.insert(embedded.end(), magic.bits().begin(), magic.bits().end());
    embedded.push_back(false);
    // The selectors: each run of ones ended by a zero is one.
    int selectors = 0;
    for (const bool bit : embedded)
        selectors += bit ? 0 : 1;

    const QByteArray data = "x";
    const quint32 crc = bzip2Crc(data);
    Bits out;
    out.put('B', 8);
    out.put('Z', 8);
    out.put('h', 8);
    out.put('9', 8);
    out.put(kBzip2BlockMagic, 48);
    out.put(crc, 32);
    out.put(0, 1);                 // not randomised
    out.put(0, 24);                // the origin pointer
    out.put(1u << (15 - 0x7), 16); // the bytes in use: 'x' (0x78) alone
    out.put(1u << (15 - 0x8), 16);
    out.put(6, 3); // six tables
    out.put(quint64(selectors), 15);
    out.append(embedded);
    for (int t = 0; t < 6; ++t) {
        out.put(1, 5); // RUNA of 1 bit, RUNB and the end of the block of 2
        out.put(0b0, 1);
        out.put(0b100, 3);
        out.put(0b0, 1);
    }
    out.put(0b0, 1);  // RUNA: one 'x'
    out.put(0b11, 2); // the end of the block
    out.put(kBzip2EndMagic, 48);
    out.put(crc, 32); // the stream's CRC, of its one block
    return out.bytes();
}

QByteArray text(int rows) {
    return "Tue Dec 22 04:49:48 GMT 2026\nname\tscore\twu\tteam\n" + test::summaryRows(rows, 7);
}

} // namespace

class TestBzip2Chunks : public QObject {
    Q_OBJECT
private slots:
    void magicsFound();
    void decodersAgree_data();
    void decodersAgree();
    void craftedValidStream();
    void blockEnds();
    void damaged_data();
    void damaged();
    void readError();
};

void TestBzip2Chunks::magicsFound() {
    // The block magic at every bit offset of a byte, after some bytes of noise.
    for (int shift = 0; shift < 8; ++shift) {
        QByteArray bytes(20, '\0');
        const quint64 placed = kBzip2BlockMagic << (16 - shift);
        for (int i = 0; i < 8; ++i)
            bytes[5 + i] = char((placed >> (56 - 8 * i)) & 0xFF);
        std::vector<MagicAt> found;
        findMagics(bytes, 0, 0, bytes.size() * 8, found);
        QCOMPARE(found.size(), std::size_t(1));
        QCOMPARE(found[0].bitPos, 5 * 8 + shift);
        QVERIFY(!found[0].endOfStream);
        // Counted from where the bytes stand in the file.
        found.clear();
        findMagics(bytes, 800, 800, 800 + bytes.size() * 8, found);
        QCOMPARE(found.size(), std::size_t(1));
        QCOMPARE(found[0].bitPos, 800 + 5 * 8 + shift);
    }
    // The end magic, and one cut by the end of the bytes.
    const QByteArray end = QByteArray::fromHex("00177245385090ff");
    std::vector<MagicAt> found;
    findMagics(end, 0, 0, end.size() * 8, found);
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(found[0].bitPos, 8);
    QVERIFY(found[0].endOfStream);
    found.clear();
    findMagics(end.first(6), 0, 0, 48, found);
    QVERIFY(found.empty());
}

void TestBzip2Chunks::decodersAgree_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("compressed");
    QTest::addColumn<bool>("fakes");

    const QByteArray small = text(2000);
    const QByteArray big = text(100000); // about 3 MB: 30 blocks at level 1
    QVERIFY(big.size() > 2500000);
    const QByteArray manyBlocks = bzip2Compress(big, 1);
    QTest::newRow("one block") << small << bzip2Compress(small, 9) << false;
    QTest::newRow("many blocks") << big << manyBlocks << false;
    QTest::newRow("many blocks, false magics") << big << manyBlocks << true;

    // Streams end to end, with their own block sizes; an empty stream among them.
    const QByteArray a = big.left(1200000);
    const QByteArray b = big.mid(1200000, 900000);
    const QByteArray c = big.mid(2100000);
    const QByteArray streams = bzip2Compress(a, 1) + bzip2Compress(b, 9) +
                               bzip2Compress(QByteArray(), 9) + bzip2Compress(c, 5);
    QTest::newRow("streams") << big << streams << false;
    QTest::newRow("streams, false magics") << big << streams << true;

    // Long runs: one block gives many megabytes, more than a decoding thread keeps.
    QByteArray runs = small + QByteArray(12 * 1024 * 1024, '0') + small;
    QTest::newRow("a block of runs") << runs << bzip2Compress(runs, 9) << false;
    QTest::newRow("empty stream") << QByteArray() << bzip2Compress(QByteArray(), 9) << false;
}

void TestBzip2Chunks::decodersAgree() {
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, compressed);
    QFETCH(bool, fakes);
    QVERIFY(!compressed.isEmpty());

    if (!fakes) {
        const Decoded single = decode(compressed, 0);
        QCOMPARE(single.fault, ChunkSource::Fault::None);
        QVERIFY(single.bytes == plain);
        QCOMPARE(single.bytesRead, compressed.size());
    }
    for (const int threads : {1, 3, 8}) {
        const Decoded parallel =
            fakes ? decode(compressed, threads, findMagicsAndFakes) : decode(compressed, threads);
        QCOMPARE(parallel.fault, ChunkSource::Fault::None);
        QCOMPARE(parallel.bytes.size(), plain.size());
        QVERIFY2(parallel.bytes == plain, qPrintable(QString::number(threads)));
        QCOMPARE(parallel.bytesRead, compressed.size());
    }
}

void TestBzip2Chunks::craftedValidStream() {
    QByteArray inner;
    const QByteArray crafted = craftedStream(inner);
    QVERIFY(!crafted.isEmpty());
    // libbz2 reads it whole.
    QByteArray out(64, '\0');
    unsigned size = unsigned(out.size());
    QCOMPARE(BZ2_bzBuffToBuffDecompress(out.data(), &size, const_cast<char*>(crafted.constData()),
                                        unsigned(crafted.size()), 0, 0),
             BZ_OK);
    out.resize(size);
    QCOMPARE(out, QByteArray("x"));
    // The magics inside the block are there for the scan to find, the inner block sound alone.
    std::vector<MagicAt> found;
    findMagics(crafted, 0, 0, crafted.size() * 8, found);
    QVERIFY(found.size() >= 4);

    QCOMPARE(decode(crafted, 0).bytes, out);
    for (const int threads : {1, 3}) {
        const Decoded parallel = decode(crafted, threads);
        QCOMPARE(parallel.fault, ChunkSource::Fault::None);
        QCOMPARE(parallel.bytes, out);
        QCOMPARE(parallel.bytesRead, crafted.size());
    }
}

void TestBzip2Chunks::blockEnds() {
    // The end of every block of a real stream, found from its bits alone.
    const QByteArray compressed = bzip2Compress(text(100000), 1);
    std::vector<MagicAt> found;
    findMagics(compressed, 0, 0, compressed.size() * 8, found);
    QVERIFY(found.size() > 10);
    for (std::size_t i = 0; i + 1 < found.size(); ++i) {
        const qint64 at = found[i].bitPos;
        const QByteArrayView bytes = QByteArrayView(compressed).sliced(at / 8);
        qint64 end = 0;
        QCOMPARE(findBlockEnd(bytes, int(at & 7), end), BlockEnd::Found);
        QCOMPARE(at / 8 * 8 + end, found[i + 1].bitPos);
        // Cut short, more bits are asked for.
        const qint64 endByte = (found[i + 1].bitPos + 7) / 8 - at / 8;
        QCOMPARE(findBlockEnd(bytes.first(endByte - 2), int(at & 7), end), BlockEnd::NeedMore);
    }
    // Repeated magics are no block, found at once.
    QByteArray flood;
    for (int i = 0; i < 1000; ++i)
        flood += QByteArray::fromHex("314159265359");
    qint64 end = 0;
    QCOMPARE(findBlockEnd(flood, 0, end), BlockEnd::Damaged);
    QCOMPARE(decode("BZh9" + flood, 4).fault, ChunkSource::Fault::Damaged);
}

void TestBzip2Chunks::damaged_data() {
    QTest::addColumn<QByteArray>("compressed");

    const QByteArray plain = text(100000);
    const QByteArray whole = bzip2Compress(plain, 1);
    const QByteArray two = bzip2Compress(plain.left(1000), 9) + bzip2Compress(plain, 1);
    QTest::newRow("header only") << whole.left(4);
    QTest::newRow("cut in the first block") << whole.left(1000);
    QTest::newRow("cut in the middle") << whole.left(whole.size() / 2);
    QTest::newRow("last byte missing") << whole.chopped(1);
    QTest::newRow("end magic cut") << whole.chopped(8);
    QTest::newRow("cut in the second stream") << two.chopped(two.size() / 3);
    QByteArray flipped = whole;
    flipped[whole.size() / 2] = char(flipped[whole.size() / 2] ^ 0x10);
    QTest::newRow("a bit changed in a block") << flipped;
    QByteArray badCrc = whole;
    badCrc[whole.size() - 2] = char(badCrc[whole.size() - 2] ^ 0x01); // the stream's CRC
    QTest::newRow("stream CRC changed") << badCrc;
    QTest::newRow("bytes after the stream") << whole + "xyz";
    QTest::newRow("a header alone after the stream") << whole + "BZh9";
    QTest::newRow("not a block size") << QByteArray("BZh0") + whole.mid(4);
    QTest::newRow("not bzip2 at all") << QByteArray("BZx9 something else entirely");
}

void TestBzip2Chunks::damaged() {
    QFETCH(QByteArray, compressed);
    QCOMPARE(decode(compressed, 0).fault, ChunkSource::Fault::Damaged);
    for (const int threads : {1, 4})
        QCOMPARE(decode(compressed, threads).fault, ChunkSource::Fault::Damaged);
    QCOMPARE(decode(compressed, 4, findMagicsAndFakes).fault, ChunkSource::Fault::Damaged);
}

void TestBzip2Chunks::readError() {
    const QByteArray compressed = bzip2Compress(text(100000), 1);
    for (const int threads : {0, 4}) {
        test::FailingDevice device(compressed, compressed.size() / 2);
        std::unique_ptr<ChunkSource> source;
        if (threads == 0)
            source = std::make_unique<Bzip2Chunks>(device);
        else
            source = std::make_unique<ParallelBzip2Chunks>(device, threads);
        const Decoded decoded = drain(*source);
        QCOMPARE(decoded.fault, ChunkSource::Fault::ReadError);
        QCOMPARE(source->faultDetail(), QStringLiteral("disque illisible"));
        // What came before the failure came whole and in order.
        QVERIFY(text(100000).startsWith(decoded.bytes));
    }
}

QTEST_GUILESS_MAIN(TestBzip2Chunks)
#include "test_bzip2_chunks.moc"
