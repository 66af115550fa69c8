#pragma once

#include "formats/summary_scan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QFile;
class QIODevice;

namespace vemo {

// The rows of a plain summary read on several threads. The calling thread reads the file in
// pieces cut at line ends; scanning threads read the rows of each piece on their own (each
// with its own tally of scores); the calling thread appends the pieces to the scan in file
// order, so the scan ends exactly as if it had read every byte itself. A few pieces are in
// flight at once, so memory does not grow with the file.
class SummaryThreads {
public:
    // pieceBytes: the size a piece is cut at (tests make it tiny).
    SummaryThreads(quint32 team, int threads, qint64 pieceBytes);
    ~SummaryThreads();
    SummaryThreads(const SummaryThreads&) = delete;
    SummaryThreads& operator=(const SummaryThreads&) = delete;

    // Reads the device to its end. start: bytes already read, from a line's beginning on;
    // startAt: where they begin in the file. done(bytes) is called after each piece appended,
    // with the bytes of the file behind it. False when the scan refused the file or the device
    // failed (readError() then says why).
    bool run(QIODevice& device, QByteArrayView start, qint64 startAt, SummaryScan& scan,
             const std::function<void(qint64)>& done);
    // The same on a file, each thread reading its pieces itself: the file from startAt (a
    // line's beginning) to fileSize.
    bool runFile(const QString& path, qint64 startAt, qint64 fileSize, SummaryScan& scan,
                 const std::function<void(qint64)>& done);
    bool readFailed() const { return m_readFailed; }
    const QString& readError() const { return m_readError; }

private:
    struct Piece;
    using PiecePtr = std::shared_ptr<Piece>;

    void scan(Piece& piece, std::unique_ptr<QFile>& file, ScoreTally& tally, RowPiece& rows);
    bool submit(QByteArray bytes, bool headOverlong, qint64 endAt);
    bool submit(PiecePtr piece);
    bool finishRun(bool going);
    bool appendFront();
    QByteArray takeBuffer();

    quint32 m_team;
    qint64 m_pieceBytes;
    std::size_t m_maxPieces;
    SummaryScan* m_scan = nullptr;
    const std::function<void(qint64)>* m_done = nullptr;
    QString m_path;
    qint64 m_fileSize = 0;
    bool m_readFailed = false;
    QString m_readError;
    std::vector<QByteArray> m_spare; // buffers of pieces appended, to be filled again

    std::mutex m_mutex;
    std::condition_variable m_work;    // a piece to scan, or the end
    std::condition_variable m_scanned; // a piece scanned
    std::deque<PiecePtr> m_pieces;     // in file order, the first one not yet appended
    std::size_t m_nextToScan = 0;      // in m_pieces
    bool m_stop = false;
    std::vector<ScoreTally> m_tallies; // one a thread
    std::vector<std::thread> m_threads;
};

} // namespace vemo
