#include "formats/summary_file.h"

#include "formats/refusal_text.h"
#include "formats/summary_rules.h"
#include "formats/summary_threads.h"
#include "streams/bzip2_chunks.h"
#include "streams/bzip2_parallel.h"
#include "streams/plain_chunks.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <limits>

namespace vemo {

namespace {

// A plain file is cut into pieces of this size for the scanning threads; smaller files than a
// few pieces are read on one thread, faster than threads are started.
constexpr qint64 kPieceBytes = 1024 * 1024;
constexpr qint64 kPiecesForThreads = 4;

// The text at fault is quoted in the message, cut to a readable length; a TAB is shown.
constexpr int kQuotedLength = 60;

QString quoted(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    text.replace(QLatin1Char('\t'), QStringLiteral("⇥"));
    if (text.size() <= kQuotedLength)
        return QStringLiteral("« %1 »").arg(text);
    return QStringLiteral("« %1… »").arg(text.left(kQuotedLength));
}

QString reasonText(SummaryFault fault, const QString& detail) {
    switch (fault) {
    case SummaryFault::NotTimestamp:
        return QStringLiteral("la date du résumé est illisible (%1) ; elle s'écrit comme « Tue "
                              "Dec 22 04:49:48 GMT 2026 », avec le fuseau GMT, CST, CDT, PST "
                              "ou PDT")
            .arg(detail);
    case SummaryFault::NoHeader:
        return QStringLiteral("le fichier se termine sans la ligne d'en-tête (« name », "
                              "« score », « wu », « team » séparés par des tabulations)");
    case SummaryFault::BadHeader:
        return QStringLiteral("la ligne d'en-tête %1 n'est pas celle d'un résumé quotidien "
                              "(« name », « score », « wu », « team » séparés par des "
                              "tabulations, ou « name », « newcredit », « sum(total) », "
                              "« team »)")
            .arg(detail);
    case SummaryFault::Damaged:
        return QStringLiteral("le fichier compressé (bzip2) est endommagé ou incomplet");
    case SummaryFault::TooManyRows:
        return QStringLiteral("le fichier compte plus de %1 lignes de plieurs, plus que le "
                              "classement ne peut en numéroter")
            .arg(detail);
    case SummaryFault::NoTeamRows:
        return QStringLiteral("le fichier se termine sans aucune ligne de l'équipe %1").arg(detail);
    case SummaryFault::None:
    case SummaryFault::CannotOpen:
    case SummaryFault::ReadError:
        break;
    }
    return detail;
}

SummaryFault faultOf(SummaryScan::Fault fault) {
    switch (fault) {
    case SummaryScan::Fault::NotTimestamp:
        return SummaryFault::NotTimestamp;
    case SummaryScan::Fault::NoHeader:
        return SummaryFault::NoHeader;
    case SummaryScan::Fault::BadHeader:
        return SummaryFault::BadHeader;
    case SummaryScan::Fault::TooManyRows:
        return SummaryFault::TooManyRows;
    case SummaryScan::Fault::NoTeamRows:
        return SummaryFault::NoTeamRows;
    case SummaryScan::Fault::None:
        break;
    }
    return SummaryFault::None;
}

} // namespace

QString summaryRefusalReason(const QString& file, SummaryFault fault, qint64 line,
                             const QString& detail) {
    switch (fault) {
    case SummaryFault::CannotOpen:
        return cannotOpenFileText(file, detail);
    case SummaryFault::ReadError:
        return readErrorText(file, line, detail);
    default:
        return refusedAtLineText(file, line, reasonText(fault, detail));
    }
}

SummarySource::SummarySource(const QString& path, quint32 team, int decodingThreads)
    : m_file(std::make_unique<QFile>(path)), m_name(path), m_team(team),
      m_decodingThreads(decodingThreads), m_scan(team) {
    const QFileInfo info(path);
    if (!info.exists())
        refuse(SummaryFault::CannotOpen, 0, QStringLiteral("le fichier n'existe pas"));
    else if (info.isDir())
        refuse(SummaryFault::CannotOpen, 0, QStringLiteral("c'est un dossier"));
    else if (!m_file->open(QIODevice::ReadOnly))
        refuse(SummaryFault::CannotOpen, 0,
               QStringLiteral("la lecture est refusée (%1)").arg(m_file->errorString()));
    else
        m_device = m_file.get();
}

SummarySource::SummarySource(QIODevice& device, const QString& name, quint32 team,
                             int decodingThreads)
    : m_device(&device), m_name(name), m_team(team), m_decodingThreads(decodingThreads),
      m_scan(team) {}

SummarySource::~SummarySource() = default;

void SummarySource::refuse(SummaryFault fault, qint64 line, const QString& detail) {
    if (m_fault != SummaryFault::None)
        return;
    m_fault = fault;
    m_faultLine = line;
    m_faultDetail = detail;
}

QString summaryRefusalMessage(const QString& file, SummaryFault fault, qint64 line,
                              const QString& detail) {
    return withBaseUnchanged(summaryRefusalReason(file, fault, line, detail));
}

QString SummarySource::refusalReason() const {
    return summaryRefusalReason(m_name, m_fault, m_faultLine, m_faultDetail);
}

qint64 SummarySource::bytesRead() const {
    return m_bytesDone.load(std::memory_order_relaxed);
}

void SummarySource::readAll() {
    if (!m_device)
        return;
    m_totalBytes = m_device->isSequential() ? 0 : m_device->size();
    m_compressed = m_device->peek(3) == "BZh";
    const int threads = m_decodingThreads > 0 ? m_decodingThreads : defaultDecodingThreads();
    const qint64 pieceBytes = m_pieceBytes > 0 ? m_pieceBytes : kPieceBytes;
    const bool plainOnThreads =
        !m_compressed && threads > 1 &&
        (m_totalBytes == 0 || m_totalBytes >= kPiecesForThreads * pieceBytes);
    if (!m_compressed)
        m_chunks = std::make_unique<PlainChunks>(*m_device);
    else if (threads <= 1)
        m_chunks = std::make_unique<Bzip2Chunks>(*m_device);
    else
        m_chunks = std::make_unique<ParallelBzip2Chunks>(*m_device, threads);

    const auto headAccepted = [this] {
        return m_scan.fault() == SummaryScan::Fault::None && m_scan.lines() >= 2;
    };
    const auto reportBytes = [this, &headAccepted](qint64 done) {
        if (done == bytesRead())
            return;
        m_bytesDone.store(done, std::memory_order_relaxed);
        if (m_progress && headAccepted())
            m_progress(done, m_totalBytes);
    };
    const auto reportProgress = [this, &reportBytes] { reportBytes(m_chunks->bytesRead()); };
    QByteArrayView chunk;
    bool going = true;
    if (plainOnThreads) {
        // Lines 1 and 2 here, line by line; the rows on the scanning threads.
        while (going && !headAccepted() && m_chunks->next(chunk)) {
            while (going && !headAccepted() && !chunk.isEmpty()) {
                const auto* lf =
                    static_cast<const char*>(std::memchr(chunk.data(), '\n', chunk.size()));
                const qsizetype size = lf ? lf + 1 - chunk.data() : chunk.size();
                going = m_scan.feed(chunk.first(size));
                chunk = chunk.sliced(size);
            }
        }
        if (going && headAccepted() && m_chunks->fault() == ChunkSource::Fault::None) {
            SummaryThreads rows(m_team, threads, pieceBytes);
            const qint64 rowsAt = m_chunks->bytesRead() - chunk.size();
            // A file of its own is read by the threads themselves, side by side.
            going =
                m_file && m_totalBytes > 0
                    ? rows.runFile(m_file->fileName(), rowsAt, m_totalBytes, m_scan, reportBytes)
                    : rows.run(*m_device, chunk, rowsAt, m_scan, reportBytes);
            if (rows.readFailed()) {
                refuse(SummaryFault::ReadError, m_scan.lines() + 1, rows.readError());
                return;
            }
        } else {
            reportProgress();
        }
    } else {
        while (going && m_chunks->next(chunk)) {
            going = m_scan.feed(chunk);
            reportProgress();
        }
        reportProgress(); // the end of a compressed file is known once its last bytes are given
    }
    const ChunkSource::Fault chunkFault = going ? m_chunks->fault() : ChunkSource::Fault::None;
    const QString readError = m_chunks->faultDetail();
    m_chunks.reset(); // stops the decoding threads
    if (chunkFault == ChunkSource::Fault::ReadError) {
        refuse(SummaryFault::ReadError, m_scan.lines() + 1, readError);
        return;
    }
    if (chunkFault == ChunkSource::Fault::Damaged) {
        refuse(SummaryFault::Damaged, m_scan.lines() + 1);
        return;
    }
    if (going)
        m_scan.finish();

    QString detail;
    switch (m_scan.fault()) {
    case SummaryScan::Fault::None:
        m_date = summaryDateText(m_scan.instant());
        return;
    case SummaryScan::Fault::NotTimestamp:
        detail = m_scan.lines() == 0 ? QStringLiteral("le fichier est vide")
                                     : quoted(m_scan.faultText());
        break;
    case SummaryScan::Fault::BadHeader:
        detail = quoted(m_scan.faultText());
        break;
    case SummaryScan::Fault::TooManyRows:
        detail = QString::number(std::numeric_limits<qint32>::max());
        break;
    case SummaryScan::Fault::NoTeamRows:
        detail = QString::number(m_team);
        break;
    case SummaryScan::Fault::NoHeader:
        break;
    }
    refuse(faultOf(m_scan.fault()), m_scan.faultLine(), detail);
}

bool SummarySource::next(DayRow& row) {
    if (!m_read) {
        m_read = true;
        readAll();
    }
    if (refused())
        return false;
    const std::vector<TeamMember>& members = m_scan.members();
    if (m_next >= members.size())
        return false;
    const TeamMember& member = members[m_next];
    row.pos = qint32(++m_next);
    row.folding = qint32(member.folding);
    row.plieur = QString::fromUtf8(m_scan.name(member));
    row.points = QString::number(member.score);
    row.wu = QString::number(member.wu);
    row.line = member.line;
    return true;
}

} // namespace vemo
