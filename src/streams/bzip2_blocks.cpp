#include "streams/bzip2_blocks.h"

#include <algorithm>
#include <array>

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
