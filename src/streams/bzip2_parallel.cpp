#include "streams/bzip2_parallel.h"

#include <QIODevice>
#include <algorithm>

namespace vemo {

namespace {

constexpr qint64 kReadBytes = 1024 * 1024;
// No sound block takes more compressed bits: 900,001 symbols of at most 20 bits, and tables.
constexpr qint64 kMaxBlockBits = qint64(3) * 1024 * 1024 * 8;
// A block's output kept whole by a decoding thread; past it, the block is decoded again as the
// caller reads it. Text blocks give about 900 kB.
constexpr qint64 kKeptOutput = 2 * 1024 * 1024;
constexpr qint64 kTailBytes = 256 * 1024;

quint32 rotateLeft(quint32 value) {
    return (value << 1) | (value >> 31);
}

} // namespace

struct ParallelBzip2Chunks::Piece {
    enum class Kind {
        Start,   // the file's first bits, up to the first magic
        Block,   // from a block magic to the next magic
        End,     // from an end-of-stream magic to the next magic
        TooLong, // no magic for longer than any block: the rest is not read
    };
    enum class State { Waiting, Decoding, Done };

    Kind kind = Kind::Start;
    qint64 index = 0;
    qint64 startBit = 0;
    qint64 endBit = 0;
    QByteArray bytes; // the file's bytes from startBit / 8 to (endBit + 7) / 8
    int level = 9;    // the block size level of the stream it seems to belong to
    State state = State::Waiting;
    BlockDecode result = BlockDecode::Failed;
    QByteArray output;
};

int defaultDecodingThreads(qint64 compressedBytes) {
    // Each thread holds about 5 MB: fourteen keep a day's summary under 150 MB in all, and
    // still gain over twelve.
    const int cores = std::clamp(int(std::thread::hardware_concurrency()), 1, 14);
    if (compressedBytes <= 0)
        return cores;
    // A block of text compresses to some 300 kB: a thread more than the file has blocks costs
    // its start and its memory for nothing (the team file: 2 MB, a few blocks).
    return int(std::min<qint64>(cores, compressedBytes / (300 * 1024) + 1));
}

ParallelBzip2Chunks::ParallelBzip2Chunks(QIODevice& device, int decodingThreads,
                                         MagicFinder findMagics)
    : m_device(device), m_findMagics(std::move(findMagics)) {
    const int threads = std::max(1, decodingThreads);
    m_maxPieces = std::size_t(threads) + 4;
    m_scanner = std::thread([this] { scan(); });
    for (int i = 0; i < threads; ++i)
        m_decoders.emplace_back([this] { decode(); });
}

ParallelBzip2Chunks::~ParallelBzip2Chunks() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_scanner.join();
    for (std::thread& decoder : m_decoders)
        decoder.join();
}

// ---- The reading thread ------------------------------------------------------------------

bool ParallelBzip2Chunks::push(PiecePtr piece) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stop || m_pieces.size() < m_maxPieces || m_wantMore; });
    if (m_stop)
        return false;
    m_pieces.push_back(std::move(piece));
    m_changed.notify_all();
    return true;
}

void ParallelBzip2Chunks::finishScan(bool readFailed, const QString& error, qint64 fileBits) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_scanDone = true;
        m_readFailed = readFailed;
        m_readError = error;
        m_fileBits = fileBits;
    }
    m_changed.notify_all();
}

// What the reading thread holds between two reads.
struct ParallelBzip2Chunks::ScanState {
    QByteArray window; // the file's bytes from windowByte on
    qint64 windowByte = 0;
    qint64 pieceStart = 0; // the bit where the piece being read begins
    Piece::Kind pieceKind = Piece::Kind::Start;
    int pieceLevel = 9;
    int level = 9;         // of the stream being read, from its header
    qint64 headerByte = 0; // where the next stream header should be
    qint64 scannedBit = 0; // magics are looked for up to there
    qint64 index = 0;
    std::vector<MagicAt> found;
};

ParallelBzip2Chunks::PiecePtr ParallelBzip2Chunks::cutPiece(ScanState& state, qint64 endBit,
                                                            bool tooLong) {
    auto piece = std::make_shared<Piece>();
    piece->kind = tooLong ? Piece::Kind::TooLong : state.pieceKind;
    piece->index = state.index++;
    piece->startBit = state.pieceStart;
    piece->endBit = endBit;
    piece->level = state.pieceLevel;
    const qint64 first = state.pieceStart / 8;
    piece->bytes = state.window.mid(first - state.windowByte, (endBit + 7) / 8 - first);
    return piece;
}

bool ParallelBzip2Chunks::cutAtMagics(ScanState& state) {
    for (const MagicAt& magic : state.found) {
        const qint64 at = magic.bitPos;
        // A block right after a stream header tells the level of the stream's blocks.
        const qint64 header = state.headerByte - state.windowByte;
        if (!magic.endOfStream && at == state.headerByte * 8 + kBzip2HeaderBits && header >= 0 &&
            header + 4 <= state.window.size()) {
            const QByteArrayView bytes = QByteArrayView(state.window).sliced(header, 4);
            if (isBzip2(bytes) && bytes[3] >= '1' && bytes[3] <= '9')
                state.level = bytes[3] - '0';
        }
        if (!push(cutPiece(state, at, false)))
            return false;
        state.pieceStart = at;
        state.pieceKind = magic.endOfStream ? Piece::Kind::End : Piece::Kind::Block;
        state.pieceLevel = state.level;
        if (magic.endOfStream)
            state.headerByte = (at + kBzip2EndBits + 7) / 8;
    }
    return true;
}

void ParallelBzip2Chunks::scan() {
    ScanState state;
    while (true) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return;
        }
        QByteArray& window = state.window;
        const qsizetype kept = window.size();
        window.resize(kept + kReadBytes);
        const qint64 got = m_device.read(window.data() + kept, kReadBytes);
        window.resize(kept + std::max<qint64>(got, 0));
        if (got < 0) {
            finishScan(true, m_device.errorString(), -1);
            return;
        }
        const bool atEnd = got == 0;
        const qint64 endBit = (state.windowByte + window.size()) * 8;
        // A magic is looked for once all its bits are read.
        const qint64 toBit = atEnd ? endBit : endBit - kBzip2MagicBits + 1;
        state.found.clear();
        if (toBit > state.scannedBit)
            m_findMagics(window, state.windowByte * 8, state.scannedBit, toBit, state.found);
        state.scannedBit = std::max(state.scannedBit, toBit);
        if (!cutAtMagics(state))
            return;

        if (atEnd) {
            if (push(cutPiece(state, endBit, false)))
                finishScan(false, QString(), endBit);
            return;
        }
        if (endBit - state.pieceStart > kMaxBlockBits) {
            if (push(cutPiece(state, endBit, true)))
                finishScan(false, QString(), -1);
            return;
        }
        const qint64 keepFrom = state.pieceStart / 8;
        if (keepFrom > state.windowByte) {
            window.remove(0, keepFrom - state.windowByte);
            state.windowByte = keepFrom;
        }
    }
}

// ---- The decoding threads ----------------------------------------------------------------

namespace {

// Pieces shorter than this are followed to their end-of-block symbol before they are decoded:
// bits that are no block, or a block cut by a magic inside its bits, fail there without the
// cost of the decoder. Longer pieces are nearly always whole blocks.
constexpr qint64 kFollowedFirstBits = 64 * 1024 * 8;

BlockDecode decodePiece(const QByteArray& bytes, qint64 startBit, qint64 endBit, int level,
                        QByteArray& output) {
    const int firstBit = int(startBit & 7);
    if (endBit - startBit < kFollowedFirstBits) {
        qint64 blockEnd = 0;
        if (findBlockEnd(bytes, firstBit, blockEnd) != BlockEnd::Found ||
            blockEnd - firstBit != endBit - startBit)
            return BlockDecode::Failed;
    }
    return decodeOneBlock(oneBlockStream(bytes, firstBit, endBit - startBit, level), output,
                          kKeptOutput);
}

} // namespace

void ParallelBzip2Chunks::decode() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        PiecePtr job;
        // Pieces are taken in file order, so the next one to try is found without a search.
        m_changed.wait(lock, [&] {
            if (m_stop)
                return true;
            if (m_pieces.empty())
                return false;
            const qint64 front = m_pieces.front()->index;
            for (qint64 at = std::max(m_nextToDecode, front) - front; at < qint64(m_pieces.size());
                 ++at) {
                const PiecePtr& piece = m_pieces[std::size_t(at)];
                m_nextToDecode = piece->index + 1;
                if (piece->kind == Piece::Kind::Block) {
                    job = piece;
                    return true;
                }
            }
            return false;
        });
        if (m_stop)
            return;
        job->state = Piece::State::Decoding;
        lock.unlock();
        QByteArray output;
        const BlockDecode result =
            decodePiece(job->bytes, job->startBit, job->endBit, job->level, output);
        lock.lock();
        job->result = result;
        job->output = std::move(output);
        job->state = Piece::State::Done;
        m_changed.notify_all();
    }
}

// ---- The caller's thread: the streams' structure -----------------------------------------

bool ParallelBzip2Chunks::failAtScanEnd() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_readFailed && m_pieces.empty())
        return fail(Fault::ReadError, m_readError);
    return fail(Fault::Damaged);
}

bool ParallelBzip2Chunks::bitsAt(qint64 bitPos, int count, quint64& value) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto covered = [this] { return m_pieces.empty() ? qint64(-1) : m_pieces.back()->endBit; };
    if (covered() < bitPos + count) {
        m_wantMore = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_stop || m_scanDone || covered() >= bitPos + count; });
        m_wantMore = false;
    }
    if (covered() < bitPos + count)
        return false;
    // Every piece holds the file's own bytes, so any piece that covers a byte gives it.
    QByteArray bytes;
    for (qint64 byte = bitPos / 8; byte <= (bitPos + count - 1) / 8; ++byte) {
        for (const PiecePtr& piece : m_pieces) {
            const qint64 first = piece->startBit / 8;
            if (byte >= first && byte < first + piece->bytes.size()) {
                bytes.append(piece->bytes.at(byte - first));
                break;
            }
        }
    }
    if (bytes.size() != (bitPos + count - 1) / 8 - bitPos / 8 + 1)
        return false;
    value = readBits(bytes, bitPos & 7, count);
    return true;
}

ParallelBzip2Chunks::PiecePtr ParallelBzip2Chunks::pieceAt(qint64 bitPos) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        bool dropped = false;
        while (!m_pieces.empty() && m_pieces.front()->endBit <= bitPos) {
            m_pieces.pop_front();
            dropped = true;
        }
        if (dropped)
            m_changed.notify_all();
        if (!m_pieces.empty()) {
            // Pieces follow each other without a gap: one that began earlier and runs past
            // the position means that no magic stands there.
            return m_pieces.front()->startBit == bitPos ? m_pieces.front() : nullptr;
        }
        if (m_scanDone || m_stop)
            return nullptr;
        m_changed.wait(lock);
    }
}

bool ParallelBzip2Chunks::readStreamHeader() {
    quint64 header = 0;
    if (!bitsAt(m_cursor, kBzip2HeaderBits, header)) {
        bool ended = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ended = m_scanDone && m_cursor == m_fileBits && m_streams > 0;
        }
        if (!ended)
            return failAtScanEnd();
        // The file ends after a whole stream.
        setBytesRead(m_cursor / 8);
        m_step = Step::Finished;
        return true;
    }
    const quint64 digit = header & 0xFF;
    const char bytes[3] = {char(header >> 24), char(header >> 16), char(header >> 8)};
    if (!isBzip2(QByteArrayView(bytes, 3)) || digit < '1' || digit > '9')
        return fail(Fault::Damaged);
    m_level = int(digit - '0');
    m_cursor += kBzip2HeaderBits;
    m_streamCrc = 0;
    m_step = Step::Blocks;
    return true;
}

bool ParallelBzip2Chunks::readStreamEnd() {
    quint64 crc = 0;
    if (!bitsAt(m_cursor + kBzip2MagicBits, 32, crc))
        return failAtScanEnd();
    if (quint32(crc) != m_streamCrc)
        return fail(Fault::Damaged);
    ++m_streams;
    m_cursor = (m_cursor + kBzip2EndBits + 7) / 8 * 8;
    m_step = Step::Header;
    return true;
}

bool ParallelBzip2Chunks::decodedSound(const Piece& piece) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stop || piece.state == Piece::State::Done; });
    return !m_stop && piece.result != BlockDecode::Failed;
}

bool ParallelBzip2Chunks::fileBytes(qint64 fromByte, qint64 toByte, QByteArray& bytes) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto covered = [this] { return m_pieces.empty() ? qint64(-1) : m_pieces.back()->endBit; };
    if (covered() < toByte * 8) {
        m_wantMore = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_stop || m_scanDone || covered() >= toByte * 8; });
        m_wantMore = false;
        m_changed.notify_all();
    }
    if (m_stop)
        return false;
    // Pieces follow each other; each holds the file's own bytes from its first bit's byte.
    bytes.clear();
    for (const PiecePtr& piece : m_pieces) {
        const qint64 first = piece->startBit / 8;
        const qint64 at = fromByte + bytes.size();
        if (at >= toByte)
            break;
        if (first + piece->bytes.size() <= at)
            continue;
        if (first > at)
            return false;
        bytes.append(piece->bytes.constData() + (at - first),
                     std::min<qint64>(first + piece->bytes.size(), toByte) - at);
    }
    return true;
}

bool ParallelBzip2Chunks::magicAt(qint64 bitPos) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const PiecePtr& piece : m_pieces) {
        if (piece->startBit == bitPos)
            return piece->kind == Piece::Kind::Block || piece->kind == Piece::Kind::End;
        if (piece->startBit > bitPos)
            break;
    }
    return false;
}

bool ParallelBzip2Chunks::followBlock(QByteArray& stream, BlockDecode& result, qint64& endBit) {
    // A magic turned up by chance inside the block's bits, or the guess of the stream's level
    // was wrong: the block is followed over the file's bits to its end-of-block symbol, and
    // decoded once, whole. Twice the bits each time, so that the time stays linear.
    const int firstBit = int(m_cursor & 7);
    const qint64 fromByte = m_cursor / 8;
    qint64 want = 64 * 1024;
    QByteArray bytes;
    qint64 blockEnd = 0;
    while (true) {
        if (!fileBytes(fromByte, fromByte + want, bytes))
            return fail(Fault::Damaged);
        const BlockEnd found = findBlockEnd(bytes, firstBit, blockEnd);
        if (found == BlockEnd::Found)
            break;
        if (found == BlockEnd::Damaged || bytes.size() < want || want * 8 > kMaxBlockBits)
            return failAtScanEnd();
        want *= 2;
    }
    endBit = m_cursor + blockEnd - firstBit;
    // A block is followed by a magic, which the scan has cut the file at.
    if (!magicAt(endBit))
        return fail(Fault::Damaged);
    stream = oneBlockStream(bytes, firstBit, endBit - m_cursor, m_level);
    result = decodeOneBlock(stream, m_joined, kKeptOutput);
    if (result == BlockDecode::Failed)
        return fail(Fault::Damaged);
    return true;
}

// False when no bytes are given: the piece there was a stream's end, or a fault.
bool ParallelBzip2Chunks::readBlock(QByteArrayView& chunk) {
    const PiecePtr piece = pieceAt(m_cursor);
    if (!piece)
        return failAtScanEnd();
    if (piece->kind == Piece::Kind::End) {
        readStreamEnd();
        return false;
    }
    if (piece->kind != Piece::Kind::Block)
        return fail(Fault::Damaged);

    const bool sound = decodedSound(*piece);
    qint64 endBit = piece->endBit;
    BlockDecode result = piece->result;
    QByteArrayView output;
    QByteArray stream;
    if (sound && piece->level == m_level) {
        output = piece->output;
        m_given = piece;
        if (result == BlockDecode::Cut)
            stream = oneBlockStream(piece->bytes, int(m_cursor & 7), endBit - m_cursor, m_level);
    } else {
        if (!followBlock(stream, result, endBit))
            return false;
        output = m_joined;
    }
    // The CRC after the magic: a piece cut by a false magic may not hold all of it.
    quint64 blockCrc = 0;
    if (!bitsAt(m_cursor + kBzip2MagicBits, 32, blockCrc))
        return failAtScanEnd();
    if (result == BlockDecode::Cut) {
        m_tail = std::make_unique<StreamDecoder>(std::move(stream));
        m_tailSkip = output.size();
    }
    m_streamCrc = rotateLeft(m_streamCrc) ^ quint32(blockCrc);
    m_cursor = endBit;
    setBytesRead(m_cursor / 8);
    chunk = output;
    return !output.isEmpty();
}

bool ParallelBzip2Chunks::pullTail(QByteArrayView& chunk) {
    if (m_tailBuffer.isEmpty())
        m_tailBuffer.resize(kTailBytes);
    while (m_tail) {
        qint64 produced = 0;
        const StreamDecoder::Status status =
            m_tail->pull(m_tailBuffer.data(), m_tailBuffer.size(), produced);
        if (status == StreamDecoder::Status::Failed) {
            m_tail.reset();
            return fail(Fault::Damaged);
        }
        if (status == StreamDecoder::Status::End)
            m_tail.reset();
        const qint64 skipped = std::min(m_tailSkip, produced);
        m_tailSkip -= skipped;
        if (produced > skipped) {
            chunk = QByteArrayView(m_tailBuffer.constData() + skipped, produced - skipped);
            return true;
        }
    }
    return false;
}

bool ParallelBzip2Chunks::next(QByteArrayView& chunk) {
    m_given.reset();
    while (fault() == Fault::None) {
        if (m_tail) {
            if (pullTail(chunk))
                return true;
            continue;
        }
        switch (m_step) {
        case Step::Finished:
            return false;
        case Step::Header:
            if (!readStreamHeader())
                return false;
            break;
        case Step::Blocks:
            if (readBlock(chunk))
                return true;
            break;
        }
    }
    return false;
}

} // namespace vemo
