#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <bzlib.h>
#include <vector>

namespace vemo {

// The pieces of the bzip2 format that let its blocks be decoded apart: every block begins
// with a 48-bit magic at any bit offset, and a block alone makes a whole stream again once
// given a stream header, the end-of-stream magic and, as the stream's check, its own CRC.

// "BZh", the first bytes of every bzip2 stream.
constexpr char kBzip2StreamMagic[] = "BZh";
// Whether a file's first bytes are those of a bzip2 file.
bool isBzip2(QByteArrayView head);

constexpr quint64 kBzip2BlockMagic = 0x314159265359ULL;
constexpr quint64 kBzip2EndMagic = 0x177245385090ULL;
constexpr int kBzip2MagicBits = 48;
constexpr int kBzip2HeaderBits = 32;   // "BZh" and the block size digit
constexpr int kBzip2EndBits = 48 + 32; // the end magic and the stream's CRC

// count bits (at most 57) starting bitPos bits into bytes, most significant first; bits past
// the end read as zero.
quint64 readBits(QByteArrayView bytes, qint64 bitPos, int count);

struct MagicAt {
    qint64 bitPos = 0;
    bool endOfStream = false;
};

// Every place where one of the two magics begins, with its first bit in [fromBit, toBit)
// and all its bits within bytes, appended to found in order; places that overlap are all
// given. Bit positions count from the file's start; bytes begin baseBit bits into the file.
void findMagics(QByteArrayView bytes, qint64 baseBit, qint64 fromBit, qint64 toBit,
                std::vector<MagicAt>& found);

// The one-block stream for the bits [firstBit, firstBit + bitLength) of bytes, which begin
// with a block magic: a header for the given block size level (1 to 9), the bits, the end
// magic and the block's own CRC.
QByteArray oneBlockStream(QByteArrayView bytes, int firstBit, qint64 bitLength, int level);

enum class BlockEnd {
    Found,    // the block's end-of-block symbol is read: endBit is where the block ends
    Damaged,  // not a sound block, whatever bits follow
    NeedMore, // the bits run out before the block's end
};

// Follows the block beginning with a block magic at bit firstBit of bytes (0 to 7) through
// its tables and symbols to its end-of-block symbol, as the decoder reads them, without
// decoding its bytes: endBit counts from the start of bytes. Time grows with the block's bits
// only, so a block cut by a magic that turned up by chance inside its bits is found whole in
// one pass.
BlockEnd findBlockEnd(QByteArrayView bytes, int firstBit, qint64& endBit);

// Decodes one whole stream held in memory, a piece at a time.
class StreamDecoder {
public:
    enum class Status { More, End, Failed };

    explicit StreamDecoder(QByteArray stream);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Up to size decoded bytes into out. End once the stream has ended and checked sound;
    // Failed when it is not a sound stream or stops before its end.
    Status pull(char* out, qint64 size, qint64& produced);

private:
    QByteArray m_stream;
    bz_stream m_bz{};
    bool m_open = false;
    bool m_ended = false;
};

enum class BlockDecode {
    Failed, // not a sound block
    Whole,  // every decoded byte is in the output
    Cut,    // the block is sound; the output holds its first keepAtMost bytes
};

// Decodes a one-block stream into out (replaced), keeping at most keepAtMost bytes but
// checking the block to its end.
BlockDecode decodeOneBlock(const QByteArray& stream, QByteArray& out, qint64 keepAtMost);

} // namespace vemo
