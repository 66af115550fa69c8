#pragma once

#include "streams/bzip2_blocks.h"
#include "streams/chunk_source.h"

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;

namespace vemo {

// A bzip2 file decoded on several threads, as a whole file's bytes in order. One thread reads
// the file and cuts it at every place where a block or end-of-stream magic begins; decoding
// threads decode each piece that begins with a block magic as a one-block stream of its own;
// the caller's thread puts the pieces back in order and follows the streams' structure
// (headers, end magics, the CRC of every stream). A magic can also turn up by chance inside
// the compressed bits: a piece that fails to decode is followed over the file's bits to its
// end-of-block symbol and decoded whole, and a piece that the structure does not reach is
// never given, so every stream the library decodes is read with the same bytes. Memory stays
// bounded: a few pieces are in flight at once, and a block whose output is unusually large is
// decoded again as it is read instead of being kept whole.
class ParallelBzip2Chunks : public ChunkSource {
public:
    // How the magics are looked for (findMagics; a test may add places of its own).
    using MagicFinder = std::function<void(QByteArrayView bytes, qint64 baseBit, qint64 fromBit,
                                           qint64 toBit, std::vector<MagicAt>& found)>;

    ParallelBzip2Chunks(QIODevice& device, int decodingThreads,
                        MagicFinder findMagics = vemo::findMagics);
    ~ParallelBzip2Chunks() override;
    ParallelBzip2Chunks(const ParallelBzip2Chunks&) = delete;
    ParallelBzip2Chunks& operator=(const ParallelBzip2Chunks&) = delete;

    bool next(QByteArrayView& chunk) override;

private:
    struct Piece;
    using PiecePtr = std::shared_ptr<Piece>;

    // The reading thread and the decoding threads.
    struct ScanState;
    void scan();
    // The piece from the last magic to endBit; tooLong: no magic for longer than any block.
    PiecePtr cutPiece(ScanState& state, qint64 endBit, bool tooLong);
    bool cutAtMagics(ScanState& state);
    bool push(PiecePtr piece);
    void finishScan(bool readFailed, const QString& error, qint64 fileBits);
    void decode();

    // The caller's thread.
    bool readStreamHeader();
    bool readStreamEnd();
    bool readBlock(QByteArrayView& chunk);
    bool pullTail(QByteArrayView& chunk);
    bool bitsAt(qint64 bitPos, int count, quint64& value);
    PiecePtr pieceAt(qint64 bitPos);
    // The file's bytes [fromByte, toByte), fewer at its end; false when the reading stops.
    bool fileBytes(qint64 fromByte, qint64 toByte, QByteArray& bytes);
    // Whether the scan cut the file at a magic there.
    bool magicAt(qint64 bitPos);
    bool followBlock(QByteArray& stream, BlockDecode& result, qint64& endBit);
    // Waits for a decoding thread to have tried the piece.
    bool decodedSound(const Piece& piece);
    bool failAtScanEnd();

    QIODevice& m_device;
    MagicFinder m_findMagics;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<PiecePtr> m_pieces; // in file order, from the one at the caller's position on
    std::size_t m_maxPieces;
    bool m_stop = false;
    bool m_wantMore = false;   // the caller needs pieces past the usual bound
    qint64 m_nextToDecode = 0; // the index of the next piece a decoding thread looks at
    bool m_scanDone = false;
    bool m_readFailed = false;
    QString m_readError;
    qint64 m_fileBits = -1;
    std::thread m_scanner;
    std::vector<std::thread> m_decoders;

    enum class Step { Header, Blocks, Finished };
    Step m_step = Step::Header;
    qint64 m_cursor = 0; // the next bit to follow
    int m_level = 0;
    quint32 m_streamCrc = 0;
    qint64 m_streams = 0;
    PiecePtr m_given;                      // the piece whose output the caller holds
    QByteArray m_joined;                   // the output of a block decoded here
    std::unique_ptr<StreamDecoder> m_tail; // the rest of a block whose output was cut
    qint64 m_tailSkip = 0;
    QByteArray m_tailBuffer;
};

// How many threads decode when nothing else is asked: the machine's cores, within reason, and
// no more than a compressed file of that size has blocks (0: its size is not known).
int defaultDecodingThreads(qint64 compressedBytes = 0);

} // namespace vemo
