#include "streams/bzip2_blocks.h"

#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <vector>

namespace vemo {

namespace {

constexpr quint64 kMagicMask = (quint64(1) << kBzip2MagicBits) - 1;
constexpr qint64 kFirstOutput = 1024 * 1024;
constexpr qint64 kScratch = 256 * 1024;

// For each byte value, the bit offsets r (0 to 7) at which a magic beginning r bits into the
// previous byte would put exactly this value in the byte: a cheap first test per byte.
const std::array<quint8, 256>& magicTriggers() {
    static const std::array<quint8, 256> table = [] {
        std::array<quint8, 256> t{};
        for (const quint64 magic : {kBzip2BlockMagic, kBzip2EndMagic}) {
            for (int r = 0; r < 8; ++r)
                t[(magic >> (32 + r)) & 0xFF] |= quint8(1u << r);
        }
        return t;
    }();
    return table;
}

// Writes bits one after the other into zeroed bytes.
class BitWriter {
public:
    BitWriter(QByteArray& bytes, qint64 bitPos) : m_bytes(bytes), m_pos(bitPos) {}

    void put(quint64 value, int count) {
        while (count > 0) {
            const int space = 8 - int(m_pos & 7);
            const int take = std::min(space, count);
            const quint64 bits = (value >> (count - take)) & ((quint64(1) << take) - 1);
            m_bytes[m_pos >> 3] = char(quint8(m_bytes[m_pos >> 3]) | (bits << (space - take)));
            m_pos += take;
            count -= take;
        }
    }

private:
    QByteArray& m_bytes;
    qint64 m_pos;
};

} // namespace

quint64 readBits(QByteArrayView bytes, qint64 bitPos, int count) {
    const qint64 first = bitPos >> 3;
    quint64 word = 0;
    for (int i = 0; i < 8; ++i) {
        const qint64 at = first + i;
        word = (word << 8) | (at < bytes.size() ? quint8(bytes[at]) : 0u);
    }
    const int shift = 64 - int(bitPos & 7) - count;
    return (word >> shift) & ((count == 64) ? ~quint64(0) : ((quint64(1) << count) - 1));
}

void findMagics(QByteArrayView bytes, qint64 baseBit, qint64 fromBit, qint64 toBit,
                std::vector<MagicAt>& found) {
    fromBit -= baseBit;
    toBit -= baseBit;
    const auto& triggers = magicTriggers();
    const auto* data = reinterpret_cast<const quint8*>(bytes.data());
    const qint64 size = bytes.size();
    // A magic beginning r bits into byte i - 1 has its bits 8 - r to 15 - r in byte i, and
    // needs the bytes up to i + 4 at least.
    const qint64 firstByte = std::max<qint64>(1, (fromBit >> 3) + 1);
    const qint64 lastByte = std::min<qint64>(size - 5, ((toBit - 1) >> 3) + 1);
    for (qint64 i = firstByte; i <= lastByte; ++i) {
        const unsigned offsets = triggers[data[i]];
        if (offsets == 0)
            continue;
        quint64 word = 0;
        for (int k = -1; k < 7; ++k)
            word = (word << 8) | (i + k < size ? data[i + k] : 0u);
        for (int r = 0; r < 8; ++r) {
            if (!(offsets & (1u << r)))
                continue;
            const qint64 bitPos = (i - 1) * 8 + r;
            if (bitPos < fromBit || bitPos >= toBit || bitPos + kBzip2MagicBits > size * 8)
                continue;
            const quint64 value = (word >> (16 - r)) & kMagicMask;
            if (value == kBzip2BlockMagic)
                found.push_back({baseBit + bitPos, false});
            else if (value == kBzip2EndMagic)
                found.push_back({baseBit + bitPos, true});
        }
    }
}

QByteArray oneBlockStream(QByteArrayView bytes, int firstBit, qint64 bitLength, int level) {
    const qint64 totalBits = kBzip2HeaderBits + bitLength + kBzip2EndBits;
    QByteArray stream((totalBits + 7) / 8, '\0');
    stream[0] = 'B';
    stream[1] = 'Z';
    stream[2] = 'h';
    stream[3] = char('0' + level);

    const auto* in = reinterpret_cast<const quint8*>(bytes.data());
    auto* out = reinterpret_cast<quint8*>(stream.data()) + 4;
    const qint64 wholeBytes = bitLength / 8;
    if (firstBit == 0) {
        std::copy(in, in + wholeBytes, out);
    } else {
        const int back = 8 - firstBit;
        for (qint64 k = 0; k < wholeBytes; ++k) {
            const unsigned next = k + 1 < bytes.size() ? in[k + 1] : 0u;
            out[k] = quint8((unsigned(in[k]) << firstBit) | (next >> back));
        }
    }
    BitWriter writer(stream, kBzip2HeaderBits + wholeBytes * 8);
    const int rest = int(bitLength % 8);
    if (rest > 0)
        writer.put(readBits(bytes, firstBit + wholeBytes * 8, rest), rest);
    writer.put(kBzip2EndMagic, kBzip2MagicBits);
    writer.put(readBits(bytes, firstBit + kBzip2MagicBits, 32), 32);
    return stream;
}

StreamDecoder::StreamDecoder(QByteArray stream) : m_stream(std::move(stream)) {}

StreamDecoder::~StreamDecoder() {
    if (m_open)
        BZ2_bzDecompressEnd(&m_bz);
}

StreamDecoder::Status StreamDecoder::pull(char* out, qint64 size, qint64& produced) {
    produced = 0;
    if (m_ended)
        return Status::End;
    if (!m_open) {
        if (BZ2_bzDecompressInit(&m_bz, 0, 0) != BZ_OK)
            return Status::Failed;
        m_open = true;
        m_bz.next_in = m_stream.data();
        m_bz.avail_in = unsigned(m_stream.size());
    }
    m_bz.next_out = out;
    m_bz.avail_out = unsigned(size);
    const int status = BZ2_bzDecompress(&m_bz);
    produced = size - qint64(m_bz.avail_out);
    if (status == BZ_STREAM_END) {
        m_ended = true;
        return Status::End;
    }
    if (status != BZ_OK || (produced == 0 && m_bz.avail_in == 0))
        return Status::Failed;
    return Status::More;
}

BlockDecode decodeOneBlock(const QByteArray& stream, QByteArray& out, qint64 keepAtMost) {
    StreamDecoder decoder(stream);
    out.resize(std::min(kFirstOutput, keepAtMost));
    qint64 kept = 0;
    QByteArray scratch;
    while (true) {
        if (kept == out.size() && out.size() < keepAtMost)
            out.resize(std::min(keepAtMost, out.size() * 2));
        qint64 produced = 0;
        StreamDecoder::Status status;
        if (kept < out.size()) {
            status = decoder.pull(out.data() + kept, out.size() - kept, produced);
            kept += produced;
        } else {
            // Past what is kept: decoded only to check the block to its end.
            if (scratch.isEmpty())
                scratch.resize(kScratch);
            status = decoder.pull(scratch.data(), scratch.size(), produced);
            if (produced > 0)
                kept = out.size() + 1; // marks the output as cut
        }
        if (status == StreamDecoder::Status::Failed)
            return BlockDecode::Failed;
        if (status == StreamDecoder::Status::End)
            break;
    }
    if (kept > out.size())
        return BlockDecode::Cut;
    out.resize(kept);
    return BlockDecode::Whole;
}

} // namespace vemo

namespace vemo {

bool isBzip2(QByteArrayView head) {
    return head.startsWith(kBzip2StreamMagic);
}

namespace {

// Reads bits most significant first; running out is remembered, not an error.
class BitReader {
public:
    BitReader(QByteArrayView bytes, qint64 bitPos)
        : m_data(reinterpret_cast<const quint8*>(bytes.data())), m_size(bytes.size()),
          m_bits(bytes.size() * 8), m_pos(bitPos) {}

    // count bits (at most 32); false once past the end.
    bool get(int count, quint32& value) {
        if (m_pos + count > m_bits)
            return false;
        const qint64 byte = m_pos >> 3;
        quint64 word = 0;
        if (byte + 8 <= m_size) {
            word = qFromBigEndian<quint64>(m_data + byte);
        } else {
            for (qint64 i = 0; i < 8; ++i)
                word = (word << 8) | (byte + i < m_size ? m_data[byte + i] : 0u);
        }
        value = quint32((word << (m_pos & 7)) >> (64 - count));
        m_pos += count;
        return true;
    }
    qint64 pos() const { return m_pos; }

private:
    const quint8* m_data;
    qint64 m_size;
    qint64 m_bits;
    qint64 m_pos;
};

constexpr int kMaxGroups = 6;
constexpr int kMaxAlpha = 258;
constexpr int kMaxCodeLength = 20;
constexpr int kMaxSelectors = 18002;
constexpr int kGroupSize = 50;

// A Huffman table as the decoder builds it from the code lengths.
struct DecodeTable {
    std::array<qint32, kMaxCodeLength + 3> limit{};
    std::array<qint32, kMaxCodeLength + 3> base{};
    std::array<qint32, kMaxAlpha> perm{};
    int minLength = 32;
};

void buildTable(const std::array<quint8, kMaxAlpha>& lengths, int alphaSize, DecodeTable& t) {
    int maxLength = 0;
    for (int i = 0; i < alphaSize; ++i) {
        t.minLength = std::min<int>(t.minLength, lengths[size_t(i)]);
        maxLength = std::max<int>(maxLength, lengths[size_t(i)]);
    }
    int pp = 0;
    for (int length = t.minLength; length <= maxLength; ++length)
        for (int j = 0; j < alphaSize; ++j)
            if (lengths[size_t(j)] == length)
                t.perm[size_t(pp++)] = j;
    for (int i = 0; i < alphaSize; ++i)
        ++t.base[size_t(lengths[size_t(i)] + 1)];
    for (size_t i = 1; i < t.base.size(); ++i)
        t.base[i] += t.base[i - 1];
    qint32 vec = 0;
    for (int i = t.minLength; i <= maxLength; ++i) {
        vec += t.base[size_t(i + 1)] - t.base[size_t(i)];
        t.limit[size_t(i)] = vec - 1;
        vec <<= 1;
    }
    for (int i = t.minLength + 1; i <= maxLength; ++i)
        t.base[size_t(i)] = ((t.limit[size_t(i - 1)] + 1) << 1) - t.base[size_t(i)];
}

// What a block's head says of how its symbols are coded.
struct BlockCoding {
    int inUse = 0;
    std::vector<quint8> selectors;
    std::array<DecodeTable, kMaxGroups> tables;
};

#define VEMO_BITS(n)                                                                               \
    if (!in.get((n), v))                                                                           \
        return BlockEnd::NeedMore;

// The block's head, from its magic to the code lengths of its tables. Found: all read.
BlockEnd readCoding(BitReader& in, BlockCoding& coding) {
    quint32 v = 0;
    // The magic, the block's CRC, the randomised flag, the origin pointer.
    VEMO_BITS(24);
    const quint32 magicHigh = v;
    VEMO_BITS(24);
    if ((quint64(magicHigh) << 24 | v) != kBzip2BlockMagic)
        return BlockEnd::Damaged;
    VEMO_BITS(32);
    VEMO_BITS(1);
    VEMO_BITS(24);
    // The bytes in use.
    VEMO_BITS(16);
    const quint32 inUse16 = v;
    for (int i = 0; i < 16; ++i) {
        if (inUse16 & (0x8000u >> i)) {
            VEMO_BITS(16);
            coding.inUse += qPopulationCount(v);
        }
    }
    if (coding.inUse == 0)
        return BlockEnd::Damaged;
    const int alphaSize = coding.inUse + 2;
    VEMO_BITS(3);
    const int groups = int(v);
    if (groups < 2 || groups > kMaxGroups)
        return BlockEnd::Damaged;
    VEMO_BITS(15);
    const int selectorCount = int(v);
    if (selectorCount < 1)
        return BlockEnd::Damaged;
    // The selectors, move-to-front coded; those past the decoder's room are read and dropped.
    coding.selectors.reserve(size_t(std::min(selectorCount, kMaxSelectors)));
    std::array<quint8, kMaxGroups> order{0, 1, 2, 3, 4, 5};
    for (int i = 0; i < selectorCount; ++i) {
        int j = 0;
        while (true) {
            VEMO_BITS(1);
            if (v == 0)
                break;
            if (++j >= groups)
                return BlockEnd::Damaged;
        }
        if (i < kMaxSelectors) {
            const quint8 chosen = order[size_t(j)];
            for (; j > 0; --j)
                order[size_t(j)] = order[size_t(j - 1)];
            order[0] = chosen;
            coding.selectors.push_back(chosen);
        }
    }
    // The code lengths of each table, delta coded.
    for (int t = 0; t < groups; ++t) {
        std::array<quint8, kMaxAlpha> lengths{};
        VEMO_BITS(5);
        int current = int(v);
        for (int i = 0; i < alphaSize; ++i) {
            while (true) {
                if (current < 1 || current > kMaxCodeLength)
                    return BlockEnd::Damaged;
                VEMO_BITS(1);
                if (v == 0)
                    break;
                VEMO_BITS(1);
                current += v == 0 ? 1 : -1;
            }
            lengths[size_t(i)] = quint8(current);
        }
        buildTable(lengths, alphaSize, coding.tables[size_t(t)]);
    }
    return BlockEnd::Found;
}

// The symbols, to the end-of-block one, fifty to a selector.
BlockEnd readSymbols(BitReader& in, const BlockCoding& coding) {
    quint32 v = 0;
    const int endOfBlock = coding.inUse + 1;
    std::size_t group = 0;
    int left = 0;
    const DecodeTable* table = nullptr;
    while (true) {
        if (left == 0) {
            if (group >= coding.selectors.size())
                return BlockEnd::Damaged;
            left = kGroupSize;
            table = &coding.tables[coding.selectors[group++]];
        }
        --left;
        int length = table->minLength;
        VEMO_BITS(length);
        qint32 code = qint32(v);
        while (true) {
            if (length > kMaxCodeLength)
                return BlockEnd::Damaged;
            if (code <= table->limit[size_t(length)])
                break;
            ++length;
            VEMO_BITS(1);
            code = (code << 1) | qint32(v);
        }
        const qint32 index = code - table->base[size_t(length)];
        if (index < 0 || index >= kMaxAlpha)
            return BlockEnd::Damaged;
        if (table->perm[size_t(index)] == endOfBlock)
            return BlockEnd::Found;
    }
}

#undef VEMO_BITS

} // namespace

BlockEnd findBlockEnd(QByteArrayView bytes, int firstBit, qint64& endBit) {
    BitReader in(bytes, firstBit);
    BlockCoding coding;
    BlockEnd found = readCoding(in, coding);
    if (found == BlockEnd::Found)
        found = readSymbols(in, coding);
    if (found == BlockEnd::Found)
        endBit = in.pos();
    return found;
}

} // namespace vemo
