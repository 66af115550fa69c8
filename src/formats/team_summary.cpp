#include "formats/team_summary.h"

#include "common/file_names.h"
#include "common/text_rules.h"
#include "streams/bzip2_blocks.h"

#include "formats/daily_format.h"
#include "formats/refusal_text.h"
#include "formats/summary_rules.h"
#include "streams/bzip2_chunks.h"
#include "streams/bzip2_parallel.h"
#include "streams/plain_chunks.h"

#include <QFile>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <unordered_set>

namespace vemo {

namespace {

constexpr quint64 kMaxTeam = std::numeric_limits<quint32>::max();
constexpr quint64 kMaxCount = quint64(std::numeric_limits<qint64>::max());
// The text at fault is quoted in the message, cut to a readable length; a TAB is shown.
constexpr int kQuotedLength = 60;

QString quoted(QByteArrayView bytes) {
    QString text = QString::fromUtf8(bytes);
    text.replace(QLatin1Char('\t'), QStringLiteral("⇥"));
    if (text.size() <= kQuotedLength)
        return QStringLiteral("« %1 »").arg(text);
    return QStringLiteral("« %1… »").arg(text.left(kQuotedLength));
}

// Decimal digits only, at most max. Up to 18 digits cannot overflow: they are added up
// without the check of every digit that readDigits() makes (a division each).
bool wholeNumber(QByteArrayView text, quint64 max, quint64& value) {
    if (text.isEmpty() || text.size() > 18)
        return readDigits(text, max, value);
    quint64 v = 0;
    for (const char c : text) {
        const unsigned digit = unsigned(c) - unsigned('0');
        if (digit > 9)
            return false;
        v = v * 10 + digit;
    }
    if (v > max)
        return false;
    value = v;
    return true;
}

const char* lineEnd(const char* from, const char* end) {
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', size_t(end - from)));
    return lf ? lf : end;
}

const char* lastTab(const char* begin, const char* end) {
    return end > begin ? static_cast<const char*>(memrchr(begin, '\t', size_t(end - begin)))
                       : nullptr;
}

// The record from its first TAB to recordEnd, when its last two fields are whole numbers and a
// name (perhaps empty) lies between them and the first field.
bool completeRecord(const char* firstTab, const char* recordEnd, TeamRecord& record,
                    const char* base) {
    const char* wuTab = lastTab(firstTab + 1, recordEnd);
    if (!wuTab)
        return false;
    const char* scoreTab = lastTab(firstTab + 1, wuTab);
    if (!scoreTab)
        return false;
    quint64 wu = 0;
    quint64 score = 0;
    if (!wholeNumber(QByteArrayView(wuTab + 1, recordEnd - wuTab - 1), kMaxCount, wu) ||
        !wholeNumber(QByteArrayView(scoreTab + 1, wuTab - scoreTab - 1), kMaxCount, score))
        return false;
    record.score = qint64(score);
    record.wu = qint64(wu);
    record.nameOffset = firstTab + 1 - base;
    record.nameSize = qint32(scoreTab - firstTab - 1);
    return true;
}

// Line n of bytes (from 1), without its end.
QByteArrayView nthLine(QByteArrayView bytes, int n, qsizetype& after) {
    qsizetype at = 0;
    for (int i = 1;; ++i) {
        const qsizetype lf = bytes.indexOf('\n', at);
        const qsizetype stop = lf < 0 ? bytes.size() : lf;
        if (i == n) {
            after = lf < 0 ? bytes.size() : lf + 1;
            QByteArrayView line = bytes.sliced(at, stop - at);
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        if (lf < 0) {
            after = -1;
            return {};
        }
        at = lf + 1;
    }
}

} // namespace

bool isTeamSummaryHeader(QByteArrayView line) {
    return line == QByteArrayView("team\tteamname\tscore\twu");
}

namespace {

// The records that begin in [from, startEnd) of the bytes from base to end (a record begun
// there may run on past startEnd, up to end), teams given twice left in; lines counted from
// firstLine. Returns where the scan stopped: the end of the last line it read.
const char* scanRange(const char* base, const char* from, const char* startEnd, const char* end,
                      qint64 firstLine, TeamScan& scan) {
    const auto skip = [&scan](qint64 line) {
        if (scan.skipped++ == 0)
            scan.firstSkippedLine = line;
    };
    const char* p = from;
    qint64 line = firstLine;
    while (p < startEnd) {
        const char* const first = lineEnd(p, end);
        const char* const next = first < end ? first + 1 : end;
        if (first == p || (first - p == 1 && *p == '\r')) {
            // An empty line is no record.
            p = next;
            ++line;
            continue;
        }
        // The line's first TAB and its last two.
        const char* const tab = static_cast<const char*>(std::memchr(p, '\t', size_t(first - p)));
        const char* const wuTab = tab ? lastTab(tab + 1, first) : nullptr;
        const char* const scoreTab = wuTab ? lastTab(tab + 1, wuTab) : nullptr;
        quint64 team = 0;
        if (!tab || !wholeNumber(QByteArrayView(p, tab - p), kMaxTeam, team)) {
            skip(line);
            p = next;
            ++line;
            continue;
        }
        TeamRecord record;
        const char* stop = first;
        int lines = 1;
        bool complete = false;
        if (scoreTab) {
            // Most records are one line.
            const char* recordEnd = first > wuTab + 1 && first[-1] == '\r' ? first - 1 : first;
            quint64 score = 0;
            quint64 wu = 0;
            if (wholeNumber(QByteArrayView(wuTab + 1, recordEnd - wuTab - 1), kMaxCount, wu) &&
                wholeNumber(QByteArrayView(scoreTab + 1, wuTab - scoreTab - 1), kMaxCount, score)) {
                record.score = qint64(score);
                record.wu = qint64(wu);
                record.nameOffset = tab + 1 - base;
                record.nameSize = qint32(scoreTab - tab - 1);
                complete = true;
            }
        }
        while (!complete) {
            const char* recordEnd = stop;
            if (recordEnd > tab && recordEnd[-1] == '\r')
                --recordEnd;
            if (completeRecord(tab, recordEnd, record, base)) {
                complete = true;
                break;
            }
            if (lines == kTeamRecordMaxLines || stop >= end)
                break;
            stop = lineEnd(stop + 1, end);
            ++lines;
        }
        if (!complete) {
            skip(line);
            p = next;
            ++line;
            continue;
        }
        record.team = quint32(team);
        record.line = line;
        scan.records.push_back(record);
        p = stop < end ? stop + 1 : end;
        line += lines;
    }
    scan.lines = line - firstLine;
    return p;
}

// A team given twice: the first one stands, the others are stepped over. The feed lists the
// teams by number, so a file in order needs no look-up at all.
void dropRepeatedTeams(TeamScan& scan) {
    std::vector<TeamRecord>& records = scan.records;
    bool ordered = true;
    for (size_t i = 1; i < records.size() && ordered; ++i)
        ordered = records[i].team > records[i - 1].team;
    if (ordered)
        return;
    std::unordered_set<quint32> seen;
    seen.reserve(records.size());
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (seen.insert(records[i].team).second) {
            records[kept++] = records[i];
            continue;
        }
        if (scan.skipped++ == 0 || records[i].line < scan.firstSkippedLine)
            scan.firstSkippedLine = records[i].line;
    }
    records.resize(kept);
}

// Below this, threads cost more than they save; past a few, they wait on the memory.
constexpr int kScanThreads = 8;
constexpr qsizetype kBytesForThreads = 1024 * 1024;

// The rows cut into pieces at line ends, each scanned on a thread of its own. A piece may
// begin inside a record that spans lines: once the piece before it is known to end past its
// start, it is scanned again from there, on this thread.
void scanOnThreads(QByteArrayView bytes, qint64 firstLine, TeamScan& scan, int threads) {
    const char* const base = bytes.data();
    const char* const end = base + bytes.size();
    std::vector<const char*> starts{base};
    for (int k = 1; k < threads; ++k) {
        const char* at = base + bytes.size() * k / threads;
        at = lineEnd(std::max(at, starts.back()), end);
        starts.push_back(at < end ? at + 1 : end);
    }
    starts.push_back(end);
    const size_t pieces = starts.size() - 1;
    std::vector<TeamScan> scans(pieces);
    std::vector<const char*> stops(pieces);
    {
        std::vector<std::thread> running;
        for (size_t k = 0; k < pieces; ++k)
            running.emplace_back([&, k] {
                scans[k].records.reserve(size_t(starts[k + 1] - starts[k]) / 28 + 16);
                stops[k] = scanRange(base, starts[k], starts[k + 1], end, 0, scans[k]);
            });
        for (std::thread& thread : running)
            thread.join();
    }
    size_t total = scan.records.size();
    for (const TeamScan& piece : scans)
        total += piece.records.size();
    scan.records.reserve(total + 16);
    qint64 line = firstLine;
    const char* reached = base;
    for (size_t k = 0; k < pieces; ++k) {
        if (reached > starts[k]) {
            // The piece before ran into this one: its own start was inside a record.
            scans[k] = TeamScan();
            stops[k] = scanRange(base, reached, std::max(reached, starts[k + 1]), end, 0, scans[k]);
        }
        for (TeamRecord record : scans[k].records) {
            record.line += line;
            scan.records.push_back(record);
        }
        if (scans[k].skipped > 0) {
            if (scan.skipped == 0)
                scan.firstSkippedLine = scans[k].firstSkippedLine + line;
            scan.skipped += scans[k].skipped;
        }
        line += scans[k].lines;
        reached = std::max(reached, stops[k]);
    }
    scan.lines = line - firstLine;
}

} // namespace

void scanTeamRecords(QByteArrayView bytes, qint64 firstLine, TeamScan& scan) {
    scanTeamRecords(bytes, firstLine, scan, 1);
}

void scanTeamRecords(QByteArrayView bytes, qint64 firstLine, TeamScan& scan, int threads) {
    if (threads > 1 && bytes.size() >= kBytesForThreads) {
        scanOnThreads(bytes, firstLine, scan, threads);
    } else {
        scan.records.reserve(scan.records.size() + size_t(bytes.size() / 28) + 16);
        scanRange(bytes.data(), bytes.data(), bytes.data() + bytes.size(),
                  bytes.data() + bytes.size(), firstLine, scan);
    }
    dropRepeatedTeams(scan);
}

TeamSummaryFile::TeamSummaryFile(const QString& path, int decodingThreads)
    : m_name(path), m_decodingThreads(decodingThreads) {
    auto file = std::make_unique<QFile>();
    QString why;
    switch (fileKind(path)) {
    case FileKind::Missing:
        refuse(TeamSummaryFault::CannotOpen, 0, QStringLiteral("le fichier n'existe pas"));
        break;
    case FileKind::Directory:
        refuse(TeamSummaryFault::CannotOpen, 0, QStringLiteral("c'est un dossier"));
        break;
    case FileKind::Other:
        if (openForReading(*file, path, why))
            m_device = file.get();
        else
            refuse(TeamSummaryFault::CannotOpen, 0,
                   QStringLiteral("la lecture est refusée (%1)").arg(why));
        break;
    }
    m_file = std::move(file);
}

TeamSummaryFile::TeamSummaryFile(QIODevice& device, const QString& name, int decodingThreads)
    : m_device(&device), m_name(name), m_decodingThreads(decodingThreads) {}

TeamSummaryFile::~TeamSummaryFile() = default;

void TeamSummaryFile::refuse(TeamSummaryFault fault, qint64 line, const QString& detail) {
    if (m_fault != TeamSummaryFault::None)
        return;
    m_fault = fault;
    m_faultLine = line;
    m_faultDetail = detail;
}

QString TeamSummaryFile::dateText() const {
    return m_instant.isValid() ? summaryDateText(m_instant) : QString();
}

bool TeamSummaryFile::readBytes(const Progress& progress) {
    const qint64 total = m_device->isSequential() ? 0 : m_device->size();
    m_compressed = isBzip2(m_device->peek(4));
    if (!m_compressed && total > 0) {
        // A plain file is read in one go.
        const qint64 size = total - m_device->pos();
        m_bytes.resize(size);
        const qint64 got = m_device->read(m_bytes.data(), size);
        if (got != size) {
            refuse(TeamSummaryFault::ReadError, 1, m_device->errorString());
            return false;
        }
        if (progress)
            progress(total, total);
        return true;
    }
    const int threads = m_decodingThreads > 0 ? m_decodingThreads : defaultDecodingThreads();
    std::unique_ptr<ChunkSource> chunks;
    if (!m_compressed)
        chunks = std::make_unique<PlainChunks>(*m_device);
    else if (threads <= 1)
        chunks = std::make_unique<Bzip2Chunks>(*m_device);
    else
        chunks = std::make_unique<ParallelBzip2Chunks>(*m_device, threads);
    QByteArrayView chunk;
    while (chunks->next(chunk)) {
        m_bytes.append(chunk.data(), chunk.size());
        if (progress)
            progress(chunks->bytesRead(), total);
    }
    const auto line = [this] { return m_bytes.count('\n') + 1; };
    switch (chunks->fault()) {
    case ChunkSource::Fault::ReadError:
        refuse(TeamSummaryFault::ReadError, line(), chunks->faultDetail());
        return false;
    case ChunkSource::Fault::Damaged:
        refuse(TeamSummaryFault::Damaged, line());
        return false;
    case ChunkSource::Fault::None:
        break;
    }
    return true;
}

bool TeamSummaryFile::read(std::optional<quint32> ownTeam, const Progress& progress) {
    if (!m_device || !readBytes(progress))
        return false;
    const QByteArrayView bytes(m_bytes);
    const SummaryFirstLine first = summaryFirstLine(bytes);
    if (!first.instant) {
        refuse(TeamSummaryFault::NotTimestamp, 1,
               bytes.isEmpty() ? QStringLiteral("le fichier est vide") : quoted(first.text));
        return false;
    }
    m_instant = *first.instant;
    const qsizetype after = first.next;
    if (after >= bytes.size()) {
        refuse(TeamSummaryFault::NoHeader, 2);
        return false;
    }
    const QByteArrayView rest = bytes.sliced(after);
    qsizetype rowsAt = 0;
    const QByteArrayView header = nthLine(rest, 1, rowsAt);
    if (!isTeamSummaryHeader(header)) {
        refuse(TeamSummaryFault::BadHeader, 2, quoted(header));
        return false;
    }
    const int threads = m_decodingThreads > 0 ? m_decodingThreads : defaultDecodingThreads();
    scanTeamRecords(rest.sliced(rowsAt), 3, m_scan, std::min(threads, kScanThreads));
    // The scan's names are placed from its own first byte.
    const qint64 rowsStart = after + rowsAt;
    for (TeamRecord& record : m_scan.records)
        record.nameOffset += rowsStart;
    if (ownTeam) {
        if (*ownTeam == 0) {
            refuse(TeamSummaryFault::NoTeamRank, 0, QString::number(*ownTeam));
            return false;
        }
        bool found = false;
        for (const TeamRecord& record : m_scan.records) {
            if (record.team == *ownTeam) {
                found = true;
                break;
            }
        }
        if (!found) {
            refuse(TeamSummaryFault::NoOwnTeam, m_scan.lines + 2, QString::number(*ownTeam));
            return false;
        }
    }
    return true;
}

QString TeamSummaryFile::refusalMessage() const {
    return m_fault == TeamSummaryFault::None ? QString() : withBaseUnchanged(refusalReason());
}

QString TeamSummaryFile::refusalReason() const {
    switch (m_fault) {
    case TeamSummaryFault::None:
        return QString();
    case TeamSummaryFault::CannotOpen:
        return cannotOpenFileText(m_name, m_faultDetail);
    case TeamSummaryFault::ReadError:
        return readErrorText(m_name, m_faultLine, m_faultDetail);
    case TeamSummaryFault::NotTimestamp:
        return refusedAtLineText(
            m_name, m_faultLine,
            QStringLiteral("la date du résumé des équipes est illisible (%1) ; elle s'écrit "
                           "comme « Tue Dec 22 04:49:48 GMT 2026 », avec le fuseau GMT, CST, "
                           "CDT, PST ou PDT")
                .arg(m_faultDetail));
    case TeamSummaryFault::NoHeader:
        return refusedAtLineText(m_name, m_faultLine,
                                 QStringLiteral("le fichier se termine sans la ligne d'en-tête "
                                                "(« team », « teamname », « score », « wu » "
                                                "séparés par des tabulations)"));
    case TeamSummaryFault::BadHeader:
        return refusedAtLineText(m_name, m_faultLine,
                                 QStringLiteral("la ligne d'en-tête %1 n'est pas celle du "
                                                "résumé quotidien des équipes (« team », "
                                                "« teamname », « score », « wu » séparés par "
                                                "des tabulations)")
                                     .arg(m_faultDetail));
    case TeamSummaryFault::Damaged:
        return refusedAtLineText(
            m_name, m_faultLine,
            QStringLiteral("le fichier compressé (bzip2) est endommagé ou incomplet"));
    case TeamSummaryFault::NoOwnTeam:
        return refusedAtLineText(
            m_name, m_faultLine,
            QStringLiteral("le fichier se termine sans la ligne de l'équipe %1 ; vérifiez le "
                           "numéro d'équipe des paramètres ou de l'option --equipe")
                .arg(m_faultDetail));
    case TeamSummaryFault::NoTeamRank:
        return QStringLiteral("Le fichier « %1 » est le résumé quotidien des équipes, mais "
                              "l'équipe 0 (sans équipe) n'y a pas de rang.\nIndiquez le numéro "
                              "de votre équipe dans les paramètres (« Numéro d'équipe ») ou, "
                              "sans fenêtre, par l'option --equipe N.")
            .arg(shownFileName(m_name));
    }
    return QString();
}

} // namespace vemo
