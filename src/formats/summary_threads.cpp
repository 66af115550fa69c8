#include "formats/summary_threads.h"

#include "common/file_names.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace vemo {

struct SummaryThreads::Piece {
    QByteArray bytes; // whole lines, but the last piece's last one
    bool headOverlong = false;
    qint64 endAt = 0; // where the piece ends in the file
    // Read by the scanning thread from the file: the lines that begin in [begin, endAt).
    qint64 begin = -1;
    bool beginsLine = false; // begin is known to be a line's beginning
    bool readFailed = false;
    QString readError;
    // The piece's lines in bytes.
    qsizetype linesFrom = 0;
    qsizetype linesTo = 0;
    bool scanned = false;
    RowPiece rows;
};

namespace {

bool readAt(QFile& file, qint64 at, QByteArray& bytes, qint64 size) {
    bytes.resize(size);
    if (!file.seek(at))
        return false;
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(bytes.data() + done, size - done);
        if (got < 0)
            return false;
        if (got == 0)
            break; // the file was cut short since: its end is here
        done += got;
    }
    bytes.resize(done);
    return true;
}

} // namespace

void SummaryThreads::scan(Piece& piece, std::unique_ptr<QFile>& file, ScoreTally& tally,
                          RowPiece& rows) {
    if (piece.begin < 0) {
        scanRowPiece(piece.bytes, piece.bytes.size(), piece.headOverlong, true, m_team, tally,
                     rows);
        piece.linesTo = rows.linesEnd;
        return;
    }
    if (!file) {
        file = std::make_unique<QFile>();
        if (!openForReading(*file, m_path, piece.readError)) {
            piece.readFailed = true;
            file.reset();
            return;
        }
    }
    // From the byte before, to know whether a line begins at begin; past the end by a row's
    // length, to end the line that runs over it.
    const qint64 from = piece.beginsLine ? piece.begin : piece.begin - 1;
    const qint64 size = std::min(piece.endAt + SummaryScan::kLongestLine + 1, m_fileSize) - from;
    if (!readAt(*file, from, piece.bytes, size)) {
        piece.readFailed = true;
        piece.readError = file->errorString();
        return;
    }
    const qsizetype ownedEnd = std::min<qsizetype>(piece.endAt - from, piece.bytes.size());
    qsizetype first = 0;
    if (!piece.beginsLine) {
        const auto* lf = static_cast<const char*>(
            std::memchr(piece.bytes.constData(), '\n', std::max<qsizetype>(ownedEnd, 0)));
        if (!lf)
            return; // no line begins here: a long one runs over the whole piece
        first = lf + 1 - piece.bytes.constData();
    }
    const bool endsFile = from + piece.bytes.size() >= m_fileSize || piece.bytes.size() < size;
    const QByteArrayView lines = QByteArrayView(piece.bytes).sliced(first);
    piece.linesFrom = first;
    scanRowPiece(lines, ownedEnd - first, false, endsFile, m_team, tally, rows);
    piece.linesTo = first + rows.linesEnd;
}

SummaryThreads::SummaryThreads(quint32 team, int threads, qint64 pieceBytes)
    : m_team(team), m_pieceBytes(std::max<qint64>(1, pieceBytes)) {
    const int count = std::max(1, threads);
    m_maxPieces = std::size_t(count) * 2 + 2;
    m_tallies.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this, i] {
            // Held by the thread alone while it reads, away from the other threads' data.
            ScoreTally tally;
            std::unique_ptr<QFile> file;
            std::unique_lock<std::mutex> lock(m_mutex);
            while (true) {
                m_work.wait(lock, [this] { return m_stop || m_nextToScan < m_pieces.size(); });
                if (m_stop)
                    break;
                const PiecePtr piece = m_pieces[m_nextToScan++];
                lock.unlock();
                RowPiece rows;
                scan(*piece, file, tally, rows);
                lock.lock();
                piece->rows = std::move(rows);
                piece->scanned = true;
                m_scanned.notify_one();
            }
            m_tallies[std::size_t(i)] = std::move(tally);
        });
}

SummaryThreads::~SummaryThreads() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

QByteArray SummaryThreads::takeBuffer() {
    if (m_spare.empty()) {
        // Room for a piece and the beginning of a line carried over, so it is not grown again.
        QByteArray buffer;
        buffer.reserve(m_pieceBytes + SummaryScan::kLongestLine + 1);
        return buffer;
    }
    QByteArray buffer = std::move(m_spare.back());
    m_spare.pop_back();
    buffer.resize(0); // keeps what it holds
    return buffer;
}

bool SummaryThreads::appendFront() {
    PiecePtr piece;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_scanned.wait(lock, [this] { return m_pieces.front()->scanned; });
        piece = std::move(m_pieces.front());
        m_pieces.pop_front();
        --m_nextToScan;
    }
    if (piece->readFailed) {
        m_readFailed = true;
        m_readError = piece->readError;
        return false;
    }
    const bool going = m_scan->append(
        piece->rows,
        QByteArrayView(piece->bytes).sliced(piece->linesFrom, piece->linesTo - piece->linesFrom),
        piece->headOverlong);
    if (going && *m_done)
        (*m_done)(piece->endAt);
    m_spare.push_back(std::move(piece->bytes));
    return going;
}

bool SummaryThreads::submit(QByteArray bytes, bool headOverlong, qint64 endAt) {
    auto piece = std::make_shared<Piece>();
    piece->bytes = std::move(bytes);
    piece->headOverlong = headOverlong;
    piece->endAt = endAt;
    return submit(std::move(piece));
}

bool SummaryThreads::submit(PiecePtr piece) {
    std::size_t inFlight = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pieces.push_back(std::move(piece));
        inFlight = m_pieces.size();
    }
    m_work.notify_one();
    return inFlight < m_maxPieces || appendFront();
}

namespace {

const char* lastLineEnd(const QByteArray& bytes) {
    const char* begin = bytes.constData();
    for (const char* at = begin + bytes.size(); at > begin;) {
        if (*--at == '\n')
            return at;
    }
    return nullptr;
}

} // namespace

bool SummaryThreads::run(QIODevice& device, QByteArrayView start, qint64 startAt, SummaryScan& scan,
                         const std::function<void(qint64)>& done) {
    m_scan = &scan;
    m_done = &done;
    qint64 fileAt = startAt; // bytes of the file read so far
    QByteArray buffer = takeBuffer();
    bool headOverlong = false;
    // Keeps the beginning of a line, unless it is already too long to be a row.
    const auto carry = [&](QByteArrayView rest) {
        if (rest.size() > SummaryScan::kLongestLine)
            headOverlong = true;
        else
            buffer.append(rest);
    };
    // The bytes already read first, then the device's.
    const auto read = [&](char* into, qint64 size) -> qint64 {
        if (start.isEmpty())
            return device.read(into, size);
        const qint64 taken = std::min<qint64>(size, start.size());
        std::copy_n(start.data(), taken, into);
        start = start.sliced(taken);
        return taken;
    };
    bool going = true;
    while (going) {
        const qsizetype held = buffer.size();
        buffer.resize(held + m_pieceBytes);
        const qint64 got = read(buffer.data() + held, m_pieceBytes);
        buffer.resize(held + std::max<qint64>(got, 0));
        if (got < 0) {
            m_readFailed = true;
            m_readError = device.errorString();
            // The whole lines read before the failure still count, as in one pass.
            if (const char* lf = lastLineEnd(buffer)) {
                const qint64 lineEnd = fileAt - (buffer.constData() + buffer.size() - lf - 1);
                buffer.resize(lf + 1 - buffer.constData());
                going = submit(std::move(buffer), headOverlong, lineEnd);
            }
            break;
        }
        fileAt += got;
        if (got == 0) {
            if (!buffer.isEmpty() || headOverlong)
                going = submit(std::move(buffer), headOverlong, fileAt);
            break;
        }
        if (buffer.size() < m_pieceBytes)
            continue;
        const char* lf = lastLineEnd(buffer);
        if (!lf) {
            if (buffer.size() > SummaryScan::kLongestLine) {
                headOverlong = true;
                buffer.resize(0);
            }
            continue;
        }
        const qsizetype cut = lf + 1 - buffer.constData();
        const QByteArrayView rest = QByteArrayView(buffer).sliced(cut);
        QByteArray piece = std::move(buffer);
        const bool pieceOverlong = headOverlong;
        buffer = takeBuffer();
        headOverlong = false;
        carry(rest);
        const qint64 pieceEnd = fileAt - rest.size();
        piece.resize(cut);
        going = submit(std::move(piece), pieceOverlong, pieceEnd);
    }
    return finishRun(going);
}

bool SummaryThreads::runFile(const QString& path, qint64 startAt, qint64 fileSize,
                             SummaryScan& scan, const std::function<void(qint64)>& done) {
    m_scan = &scan;
    m_done = &done;
    m_path = path;
    m_fileSize = fileSize;
    bool going = true;
    for (qint64 begin = startAt; going && begin < fileSize; begin += m_pieceBytes) {
        auto piece = std::make_shared<Piece>();
        piece->begin = begin;
        piece->beginsLine = begin == startAt;
        piece->endAt = std::min(begin + m_pieceBytes, fileSize);
        piece->bytes = takeBuffer();
        going = submit(std::move(piece));
    }
    return finishRun(going);
}

bool SummaryThreads::finishRun(bool going) {
    // Every piece in flight is appended, or waited for once the scan has refused.
    while (true) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_pieces.empty())
                break;
        }
        if (going) {
            going = appendFront();
        } else {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_scanned.wait(lock, [this] { return m_pieces.front()->scanned; });
            m_pieces.pop_front();
            --m_nextToScan;
        }
    }
    if (going) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true; // the threads are done: their tallies go to the scan
        m_work.notify_all();
    }
    if (going) {
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
        for (ScoreTally& tally : m_tallies)
            m_scan->keepTally(std::move(tally));
        m_tallies.clear();
    }
    return going && !m_readFailed;
}

} // namespace vemo
