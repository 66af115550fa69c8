#pragma once

#include "formats/day_source.h"
#include "formats/summary_scan.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QFile;
class QIODevice;

namespace vemo {

class ChunkSource;

enum class SummaryFault {
    None,
    CannotOpen,
    ReadError,
    NotTimestamp, // line 1 is not the summary's date and time
    CrLineEnds,   // its lines end with a CR alone
    NoHeader,     // the file ends after line 1
    BadHeader,    // line 2 is neither of the two headers
    Damaged,      // the compressed stream is damaged or cut short
    TooManyRows,  // more rows than 32-bit positions can number
    NoTeamRows,
    TooLarge, // a compressed file giving more than kMaxDecodedBytes
};

// The official Folding@Home daily user summary, plain or compressed with bzip2 (recognised by
// its content), read as the day's ranking of one team. The whole file is read in one pass at
// the first call of next(); the team's rows then come by score, largest first. Rows that
// cannot be read are stepped over and counted.
class SummarySource : public DaySource {
public:
    // decodingThreads: threads decoding a compressed file, or reading a large plain file's rows;
    // 0 lets the machine decide, 1 reads on the reading thread alone.
    SummarySource(const QString& path, quint32 team, int decodingThreads = 0);
    // On an open device; name is what the messages call it.
    SummarySource(QIODevice& device, const QString& name, quint32 team, int decodingThreads = 0);
    // On a file opened already, read from its first byte (a pipe too); name is its name.
    SummarySource(std::unique_ptr<QFile> file, const QString& name, quint32 team,
                  int decodingThreads = 0);
    ~SummarySource() override;

    bool next(DayRow& row) override;
    bool refused() const override { return m_fault != SummaryFault::None; }
    QString refusalReason() const override;
    qint64 refusalLine() const override { return m_faultLine; }
    QString date() const override { return m_date; }
    bool ranksAllDonors() const override { return true; }
    QDateTime instant() const override { return m_instant; }
    qint64 skippedRows() const override { return m_scan.skippedRows(); }
    qint64 firstSkippedLine() const override { return m_scan.firstSkippedLine(); }
    qint64 bytesRead() const override;
    qint64 totalBytes() const override { return m_totalBytes; }

    SummaryFault fault() const { return m_fault; }
    // Rows of the whole file that were read (every team).
    qint64 readableRows() const { return m_scan.readableRows(); }
    bool compressed() const { return m_compressed; }

    // Called on the reading thread as the file is read, after each piece of it once lines 1
    // and 2 have been accepted (a file refused at its head reports nothing).
    void setReadProgress(ReadProgress progress) override { m_progress = std::move(progress); }

    // The size of the pieces a plain file is cut into for its rows to be read on several
    // threads (tests make it tiny); files under a few pieces are read on one thread.
    void setPieceBytes(qint64 bytes) { m_pieceBytes = bytes; }

private:
    // The whole file, in one pass; then the refusal, if any.
    void readAll();
    bool readInOnePass();
    // A large plain file: its head here, its rows on scanning threads.
    bool readOnThreads(int threads, qint64 pieceBytes);
    bool headAccepted() const;
    void reportBytes(qint64 done);
    void refuseAsTheScan();
    void refuse(SummaryFault fault, qint64 line, const QString& detail = QString());

    std::unique_ptr<QFile> m_file;
    QIODevice* m_device = nullptr;
    QString m_name;
    quint32 m_team;
    int m_decodingThreads;
    qint64 m_pieceBytes = 0;
    SummaryScan m_scan;
    std::unique_ptr<ChunkSource> m_chunks;
    ReadProgress m_progress;
    qint64 m_totalBytes = 0;
    bool m_compressed = false;
    bool m_read = false;
    std::size_t m_next = 0;
    QString m_date;
    QDateTime m_instant;
    SummaryFault m_fault = SummaryFault::None;
    qint64 m_faultLine = 0;
    QString m_faultDetail;
    std::atomic<qint64> m_bytesDone{0}; // read by any thread while next() reads
};

// The French reason for a refused summary, naming the file and the line, for that file alone.
QString summaryRefusalReason(const QString& file, SummaryFault fault, qint64 line,
                             const QString& detail);
// The same for the whole base.
QString summaryRefusalMessage(const QString& file, SummaryFault fault, qint64 line,
                              const QString& detail);

} // namespace vemo
