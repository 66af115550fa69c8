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
    if (characterCount(text) <= kQuotedLength)
        return QStringLiteral("« %1 »").arg(text);
    return QStringLiteral("« %1… »").arg(cutToCharacters(text, kQuotedLength));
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

// What follows a record's first field: its name and its last two fields, and where it stops.
struct RecordRest {
    quint64 score = 0;
    quint64 wu = 0;
    const char* nameBegin = nullptr;
    const char* nameEnd = nullptr;
    const char* stop = nullptr; // the end of its last line
    int lines = 1;
};

// The record from its first TAB to recordEnd, when its last two fields are whole numbers and a
// name (perhaps empty) lies between them and the first field.
bool completeRecord(const char* firstTab, const char* recordEnd, RecordRest& rest) {
    const char* wuTab = lastTab(firstTab + 1, recordEnd);
    if (!wuTab)
        return false;
    const char* scoreTab = lastTab(firstTab + 1, wuTab);
    if (!scoreTab)
        return false;
    if (!wholeNumber(QByteArrayView(wuTab + 1, recordEnd - wuTab - 1), kMaxCount, rest.wu) ||
        !wholeNumber(QByteArrayView(scoreTab + 1, wuTab - scoreTab - 1), kMaxCount, rest.score))
        return false;
    rest.nameBegin = firstTab + 1;
    rest.nameEnd = scoreTab;
    return true;
}

// The decimal digits that end at end, read backwards, none before lowest: their value and
// where they begin. False when there are none, or more than 18 (left to completeRecord()).
inline bool digitsBefore(const char* end, const char* lowest, quint64& value, const char*& begin) {
    const char* q = end;
    quint64 v = 0;
    quint64 scale = 1;
    while (q > lowest) {
        const unsigned digit = unsigned(static_cast<unsigned char>(q[-1])) - unsigned('0');
        if (digit > 9)
            break;
        if (end - q == 18)
            return false;
        v += digit * scale;
        scale *= 10;
        --q;
    }
    if (q == end)
        return false;
    value = v;
    begin = q;
    return true;
}

// Most records are one line: its last two fields read backwards from its end, each after a
// TAB that lies past the first one.
inline bool oneLineRecord(const char* tab, const char* first, RecordRest& rest) {
    const char* recordEnd = first;
    if (recordEnd > tab + 1 && recordEnd[-1] == '\r')
        --recordEnd;
    const char* wuBegin = nullptr;
    const char* scoreBegin = nullptr;
    if (!digitsBefore(recordEnd, tab + 2, rest.wu, wuBegin) || wuBegin[-1] != '\t' ||
        !digitsBefore(wuBegin - 1, tab + 2, rest.score, scoreBegin) || scoreBegin[-1] != '\t')
        return false;
    rest.nameBegin = tab + 1;
    rest.nameEnd = scoreBegin - 1;
    rest.stop = first;
    rest.lines = 1;
    return true;
}

bool holdsTab(const char* begin, const char* end) {
    return end > begin && std::memchr(begin, '\t', size_t(end - begin)) != nullptr;
}

bool beginsWithTeam(const char* p, const char* first);

// The rest of the record whose first field ends at tab, its first line at first: physical
// lines joined, up to kTeamRecordMaxLines, until its last two fields are whole numbers. Only
// pieces of a name without a TAB are joined: a line with a TAB past the team's ends the
// record, which failed when its numbers are still not whole numbers; a line that begins with
// a team's number begins a record of its own, so that a damaged record never takes the next
// team's line as its name.
bool recordRest(const char* tab, const char* first, const char* end, RecordRest& rest) {
    if (oneLineRecord(tab, first, rest))
        return true;
    const char* stop = first;
    const char* lineBegin = tab + 1;
    for (int lines = 1;; ++lines) {
        const char* recordEnd = stop;
        if (recordEnd > tab && recordEnd[-1] == '\r')
            --recordEnd;
        if (lines > 1 && beginsWithTeam(lineBegin, stop))
            return false;
        if (completeRecord(tab, recordEnd, rest)) {
            rest.stop = stop;
            rest.lines = lines;
            return true;
        }
        if (holdsTab(lineBegin, recordEnd) || lines == kTeamRecordMaxLines || stop >= end)
            return false;
        lineBegin = stop + 1;
        stop = lineEnd(stop + 1, end);
    }
}

// The team's number that begins the line at p, up to its first TAB (before first, the line's
// end); nullptr when the line cannot begin a record.
inline const char* teamField(const char* p, const char* first, quint64& team) {
    quint64 v = 0;
    const char* q = p;
    while (q < first && q - p < 18) {
        const unsigned digit = unsigned(static_cast<unsigned char>(*q)) - unsigned('0');
        if (digit > 9)
            break;
        v = v * 10 + digit;
        ++q;
    }
    if (q > p && q < first && *q == '\t') {
        if (v > kMaxTeam)
            return nullptr;
        team = v;
        return q;
    }
    // Not a plain number of up to 18 digits: the general reading.
    const char* const tab = static_cast<const char*>(std::memchr(p, '\t', size_t(first - p)));
    if (!tab || !wholeNumber(QByteArrayView(p, tab - p), kMaxTeam, team))
        return nullptr;
    return tab;
}

// Whether the line at p (its end at first) begins with a team's number and its TAB.
bool beginsWithTeam(const char* p, const char* first) {
    quint64 team = 0;
    return teamField(p, first, team) != nullptr;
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
        quint64 team = 0;
        const char* const tab = teamField(p, first, team);
        RecordRest rest;
        if (!tab || !recordRest(tab, first, end, rest)) {
            skip(line);
            p = next;
            ++line;
            continue;
        }
        scan.records.push_back(TeamRecord{qint64(rest.score), p - base, quint32(team)});
        p = rest.stop < end ? rest.stop + 1 : end;
        line += rest.lines;
    }
    scan.lines = line - firstLine;
    return p;
}

// A team given twice: the first one stands, the others are stepped over. The feed lists the
// teams by number, so a file in order needs no look-up at all.
void dropRepeatedTeams(QByteArrayView bytes, qint64 firstLine, TeamScan& scan) {
    std::vector<TeamRecord>& records = scan.records;
    bool ordered = true;
    for (size_t i = 1; i < records.size() && ordered; ++i)
        ordered = records[i].team > records[i - 1].team;
    if (ordered)
        return;
    std::unordered_set<quint32> seen;
    seen.reserve(records.size());
    size_t kept = 0;
    qint64 firstRepeated = -1; // the bytes' offset of the first team given again
    for (size_t i = 0; i < records.size(); ++i) {
        if (seen.insert(records[i].team).second) {
            records[kept++] = records[i];
            continue;
        }
        ++scan.skipped;
        if (firstRepeated < 0)
            firstRepeated = records[i].at;
    }
    records.resize(kept);
    if (firstRepeated >= 0) {
        const qint64 line = teamRecordLine(bytes, firstLine, TeamRecord{0, firstRepeated, 0});
        if (scan.firstSkippedLine == 0 || line < scan.firstSkippedLine)
            scan.firstSkippedLine = line;
    }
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
        scan.records.insert(scan.records.end(), scans[k].records.begin(), scans[k].records.end());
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
    dropRepeatedTeams(bytes, firstLine, scan);
}

TeamRecordText teamRecordText(QByteArrayView bytes, const TeamRecord& record) {
    const char* const end = bytes.data() + bytes.size();
    const char* const p = bytes.data() + record.at;
    const char* const first = lineEnd(p, end);
    quint64 team = 0;
    const char* const tab = teamField(p, first, team);
    RecordRest rest;
    if (!tab || !recordRest(tab, first, end, rest))
        return {};
    return TeamRecordText{QByteArrayView(rest.nameBegin, rest.nameEnd - rest.nameBegin),
                          qint64(rest.wu), rest.lines};
}

qint64 teamRecordLine(QByteArrayView bytes, qint64 firstLine, const TeamRecord& record) {
    return firstLine + bytes.first(record.at).count('\n');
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
        if (size > kMaxTeamSummaryBytes) {
            refuse(TeamSummaryFault::TooLarge, 0);
            return false;
        }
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
    const int threads = m_decodingThreads > 0 ? m_decodingThreads
                                              : defaultDecodingThreads(m_compressed ? total : 0);
    std::unique_ptr<ChunkSource> chunks;
    if (!m_compressed)
        chunks = std::make_unique<PlainChunks>(*m_device);
    else if (threads <= 1)
        chunks = std::make_unique<Bzip2Chunks>(*m_device);
    else
        chunks = std::make_unique<ParallelBzip2Chunks>(*m_device, threads);
    QByteArrayView chunk;
    while (chunks->next(chunk)) {
        if (m_bytes.size() + chunk.size() > kMaxTeamSummaryBytes) {
            m_bytes.clear();
            m_bytes.squeeze();
            refuse(TeamSummaryFault::TooLarge, 0);
            return false;
        }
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
               bytes.isEmpty() ? QStringLiteral("le fichier est vide")
               : isTeamSummaryHeader(first.text)
                   ? QStringLiteral("la ligne de date manque : le fichier commence par la ligne "
                                    "d'en-tête")
                   : quoted(first.text));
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
        record.at += rowsStart;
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
    case TeamSummaryFault::TooLarge:
        return QStringLiteral("Le fichier « %1 » n'a pas été importé : décompressé, il dépasse "
                              "%2 Mio, bien plus qu'un résumé quotidien des équipes (bombe de "
                              "décompression ?).")
            .arg(shownFileName(m_name), QString::number(kMaxTeamSummaryBytes >> 20));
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
