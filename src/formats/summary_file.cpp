#include "formats/summary_file.h"

#include "formats/daily_format.h"

#include "common/file_names.h"
#include "common/text_rules.h"
#include "formats/refusal_text.h"
#include "formats/summary_rules.h"
#include "formats/summary_threads.h"
#include "streams/bzip2_blocks.h"
#include "streams/bzip2_chunks.h"
#include "streams/bzip2_parallel.h"
#include "streams/plain_chunks.h"

#include <QFile>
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
    if (characterCount(text) <= kQuotedLength)
        return QStringLiteral("« %1 »").arg(text);
    return QStringLiteral("« %1… »").arg(cutToCharacters(text, kQuotedLength));
}

QString reasonText(SummaryFault fault, const QString& detail) {
    switch (fault) {
    case SummaryFault::NotTimestamp:
        return QStringLiteral("la date du résumé est illisible (%1) ; elle s'écrit comme « Tue "
                              "Dec 22 04:49:48 GMT 2026 », avec le fuseau GMT, CST, CDT, PST "
                              "ou PDT")
            .arg(detail);
    case SummaryFault::CrLineEnds:
        return QStringLiteral("les lignes du fichier se terminent par un retour chariot (CR) "
                              "seul ; celles d'un résumé quotidien se terminent par un saut de "
                              "ligne (LF)");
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
    case SummaryFault::TooLarge:
        return QStringLiteral("c'est une bombe de décompression : décompressé, il donne bien plus "
                              "qu'un résumé quotidien (plus de mille fois sa taille, ou plus de "
                              "8 Gio)");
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
    case SummaryScan::Fault::CrLineEnds:
        return SummaryFault::CrLineEnds;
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
    : m_file(std::make_unique<QFile>()), m_name(path), m_team(team),
      m_decodingThreads(decodingThreads), m_scan(team) {
    QString why;
    switch (fileKind(path)) {
    case FileKind::Missing:
        refuse(SummaryFault::CannotOpen, 0, QStringLiteral("le fichier n'existe pas"));
        return;
    case FileKind::Directory:
        refuse(SummaryFault::CannotOpen, 0, QStringLiteral("c'est un dossier"));
        return;
    case FileKind::Other:
        break;
    }
    if (!openForReading(*m_file, path, why))
        refuse(SummaryFault::CannotOpen, 0, QStringLiteral("la lecture est refusée (%1)").arg(why));
    else
        m_device = m_file.get();
}

SummarySource::SummarySource(std::unique_ptr<QFile> file, const QString& name, quint32 team,
                             int decodingThreads)
    : m_file(std::move(file)), m_device(m_file.get()), m_name(name), m_team(team),
      m_decodingThreads(decodingThreads), m_scan(team) {}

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

bool SummarySource::headAccepted() const {
    return m_scan.fault() == SummaryScan::Fault::None && m_scan.lines() >= 2;
}

void SummarySource::reportBytes(qint64 done) {
    if (done == bytesRead())
        return;
    m_bytesDone.store(done, std::memory_order_relaxed);
    if (m_progress && headAccepted())
        m_progress(done, m_totalBytes);
}

bool SummarySource::readInOnePass() {
    QByteArrayView chunk;
    bool going = true;
    qint64 decoded = 0;
    while (going && m_chunks->next(chunk)) {
        decoded += chunk.size();
        if (decoded > kMaxDecodedBytes || looksLikeBomb(decoded, m_chunks->bytesRead())) {
            refuse(SummaryFault::TooLarge, m_scan.lines() + 1);
            return false;
        }
        going = m_scan.feed(chunk);
        reportBytes(m_chunks->bytesRead());
    }
    reportBytes(m_chunks->bytesRead()); // a compressed file's end is known once its last bytes
    return going;
}

bool SummarySource::readOnThreads(int threads, qint64 pieceBytes) {
    // Lines 1 and 2 here, line by line; the rows on the scanning threads.
    QByteArrayView chunk;
    bool going = true;
    while (going && !headAccepted() && m_chunks->next(chunk)) {
        while (going && !headAccepted() && !chunk.isEmpty()) {
            const auto* lf =
                static_cast<const char*>(std::memchr(chunk.data(), '\n', chunk.size()));
            const qsizetype size = lf ? lf + 1 - chunk.data() : chunk.size();
            going = m_scan.feed(chunk.first(size));
            chunk = chunk.sliced(size);
        }
    }
    if (!going || !headAccepted() || m_chunks->fault() != ChunkSource::Fault::None) {
        reportBytes(m_chunks->bytesRead());
        return going;
    }
    SummaryThreads rows(m_team, threads, pieceBytes);
    const qint64 rowsAt = m_chunks->bytesRead() - chunk.size();
    const auto done = [this](qint64 bytes) { reportBytes(bytes); };
    // A file of its own is read by the threads themselves, side by side.
    going = m_file && m_totalBytes > 0 ? rows.runFile(m_name, rowsAt, m_totalBytes, m_scan, done)
                                       : rows.run(*m_device, chunk, rowsAt, m_scan, done);
    if (rows.readFailed()) {
        refuse(SummaryFault::ReadError, m_scan.lines() + 1, rows.readError());
        return false;
    }
    return going;
}

void SummarySource::refuseAsTheScan() {
    QString detail;
    switch (m_scan.fault()) {
    case SummaryScan::Fault::None:
        m_date = summaryDateText(m_scan.instant());
        m_instant = m_scan.instant().toUTC();
        return;
    case SummaryScan::Fault::NotTimestamp:
        detail = m_scan.lines() == 0 ? QStringLiteral("le fichier est vide")
                 : isSummaryHeader(m_scan.faultText())
                     ? QStringLiteral("la ligne de date manque : le fichier commence par la "
                                      "ligne d'en-tête")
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
    case SummaryScan::Fault::CrLineEnds:
    case SummaryScan::Fault::NoHeader:
        break;
    }
    refuse(faultOf(m_scan.fault()), m_scan.faultLine(), detail);
}

// A plain file is read on a few threads only: the import makes the base ready on another one
// meanwhile, which takes longer than the reading and must not wait for a core.
constexpr int kPlainReadThreads = 4;

void SummarySource::readAll() {
    if (!m_device)
        return;
    m_totalBytes = m_device->isSequential() ? 0 : m_device->size();
    m_compressed = isBzip2(m_device->peek(3));
    const int threads = m_decodingThreads > 0
                            ? m_decodingThreads
                            : defaultDecodingThreads(m_compressed ? m_totalBytes : 0);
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

    const bool going = plainOnThreads
                           ? readOnThreads(std::min(threads, kPlainReadThreads), pieceBytes)
                           : readInOnePass();
    if (refused())
        return;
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
    refuseAsTheScan();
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
    row.plieur = nameFromBytes(m_scan.name(member));
    row.points = QString::number(member.score);
    row.wu = QString::number(member.wu);
    row.line = member.line;
    return true;
}

} // namespace vemo
