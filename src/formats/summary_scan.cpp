/*
 * Reads summary rows in two ways that must agree: in order through feed(), or in pieces that
 * scanRowPiece() reads apart and append() joins in file order. Both try a line on its own while no
 * lines are held, and otherwise push it to SummaryRecords, which reports through a sink. Rows of
 * the chosen team become TeamMembers, while other teams' rows leave just their scores for the
 * ranks. Pieces' tallies must reach keepTally() before finish(), which settles the ranks and
 * sorts. The first fault stands.
 */
#include "formats/summary_scan.h"

#include "common/text_rules.h"
#include "formats/daily_format.h"
#include "formats/summary_rules.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vemo {

namespace {

constexpr qsizetype kQuotedBytes = 200;
// Enough for line 1's date and time with blanks around it.
constexpr qsizetype kHeadBytes = 80;

// A line's end: CR LF, or LF alone; at the file's end, none (a CR there is no part of it).
QByteArrayView lineEnd(QByteArrayView& text, bool ended) {
    const bool cr = text.endsWith('\r');
    if (cr)
        text.chop(1);
    // The CR is cut from the text even here, but no ending is reported, since no LF followed.
    if (!ended)
        return {};
    return cr ? QByteArrayView("\r\n") : QByteArrayView("\n");
}

// The records of a piece read apart.
struct PieceSink {
    quint32 team;
    ScoreTally& tally;
    RowPiece& piece;

    void record(const SummaryRow& fields, qint64 firstLine) {
        // Done before the team test: ranks are among all donors, so other teams' scores count too.
        tally.keep(fields.score);
        const qint64 greaterBefore = piece.scores.add(fields.score);
        if (fields.team != team)
            return;
        TeamMember member;
        member.score = fields.score;
        member.wu = fields.wu;
        member.line = firstLine;
        // Unlike SummaryScan::record(), this leaves out the 1: it counts greater scores within the
        // piece, and append() turns that into a rank.
        member.folding = greaterBefore;
        // Taken before the name is appended, so it is where the name begins.
        member.nameOffset = piece.names.size();
        member.nameSize = qint32(fields.name.size());
        piece.names.append(fields.name);
        piece.members.push_back(member);
    }
    void dropped(qint64 line) {
        if (piece.skipped++ == 0)
            piece.firstSkipped = line;
    }
};

} // namespace

void scanRowPiece(QByteArrayView bytes, qsizetype ownedEnd, bool headOverlong, bool endsLine,
                  quint32 team, ScoreTally& tally, RowPiece& piece) {
    const char* const begin = bytes.data();
    const char* at = begin;
    const char* const end = at + bytes.size();
    const char* const owned = at + ownedEnd;
    PieceSink sink{team, tally, piece};
    SummaryRecords records;
    // Where each of the last lines begins, to give back those still held at the end.
    std::array<qsizetype, SummaryRecords::kMostLines + 2> starts{};
    bool head = true;
    bool overlong = headOverlong;
    bool ranPast = false;
    qint64 number = 0;
    // The second test lets an overlong head be read even when no bytes are owned, so that its line
    // still ends the head.
    while (at < owned || overlong) {
        const auto* lf =
            at < end ? static_cast<const char*>(std::memchr(at, '\n', end - at)) : nullptr;
        ranPast = !lf && !endsLine;
        if (ranPast)
            overlong = true;
        const char* const stop = lf ? lf : end;
        const char* const lineStart = at;
        QByteArrayView text(at, stop - at);
        at = lf ? lf + 1 : end;
        const QByteArrayView ending = lineEnd(text, lf != nullptr);
        const bool tooLong = overlong || text.size() > SummaryRecords::kLongestRecord;
        SummaryRow fields;
        if (head) {
            // Left to the scan up to the first line read the same whatever came before it.
            if (tooLong || SummaryRecords::readsAlone(text, fields)) {
                head = false;
                piece.ownFrom = at - begin;
            }
            overlong = false;
            continue;
        }
        ++number;
        // A ring: line n keeps its slot until line n + starts.size() takes it, so the first line
        // held at the end must be fewer than that many lines back.
        starts[std::size_t(number % starts.size())] = lineStart - begin;
        // Held lines may still join with this one, so it is read alone just when none are held;
        // SummaryScan::line() makes the same choice.
        if (records.empty() && !tooLong && SummaryRecords::readsAlone(text, fields))
            sink.record(fields, number);
        else
            records.push(text, ending, tooLong, number, sink);
        overlong = false;
    }
    // This may lie past ownedEnd: a line that begins at 95 with ownedEnd 100 and has its LF at 120
    // gives 121.
    piece.linesEnd = at - begin;
    piece.lastOverlong = ranPast;
    // The head never ended, so every line goes to the scan and the piece has no rows of its own.
    if (head) {
        piece.ownFrom = piece.ownTo = piece.linesEnd;
        return;
    }
    if (records.empty()) {
        piece.ownTo = piece.linesEnd;
        piece.lines = number;
    } else {
        const qint64 firstHeld = records.firstHeld();
        piece.ownTo = starts[std::size_t(firstHeld % starts.size())];
        piece.lines = firstHeld - 1;
    }
}

SummaryScan::SummaryScan(quint32 team, qint64 maxRows) : m_team(team), m_maxRows(maxRows) {}

struct SummaryScan::Sink {
    SummaryScan& scan;
    void record(const SummaryRow& fields, qint64 firstLine) { scan.record(fields, firstLine); }
    void dropped(qint64 line) { scan.skip(line); }
};

// Keeps the first fault and ignores later ones. Returns false so that callers can return its
// result directly. The text is copied because it points into bytes the scan does not own.
bool SummaryScan::refuse(Fault fault, qint64 line, QByteArrayView text) {
    if (m_fault == Fault::None) {
        m_fault = fault;
        m_faultLine = line;
        m_faultText = text.first(std::min(text.size(), kQuotedBytes)).toByteArray();
    }
    return false;
}

void SummaryScan::skip(qint64 line) {
    if (m_skipped++ == 0)
        m_firstSkipped = line;
}

void SummaryScan::record(const SummaryRow& fields, qint64 firstLine) {
    if (m_fault != Fault::None)
        return;
    // Tested before adding, so exactly m_maxRows rows pass and the next one is refused.
    if (m_tally.count() >= m_maxRows) {
        refuse(Fault::TooManyRows, firstLine);
        return;
    }
    const qint64 greaterBefore = m_tally.add(fields.score);
    if (fields.team != m_team)
        return;
    TeamMember member;
    member.score = fields.score;
    member.wu = fields.wu;
    member.line = firstLine;
    member.folding = 1 + greaterBefore;
    member.nameOffset = m_names.size();
    member.nameSize = qint32(fields.name.size());
    m_names.append(fields.name);
    m_members.push_back(member);
}

void SummaryScan::line(const char* begin, qsizetype size, bool overlong, bool ended) {
    // Overlong lines count too, which keeps the reported line numbers those of the file.
    ++m_line;
    QByteArrayView text(begin, size);
    const QByteArrayView ending = lineEnd(text, ended);
    if (m_line > 2) {
        Sink sink{*this};
        SummaryRow fields;
        if (m_records.empty() && !overlong && SummaryRecords::readsAlone(text, fields))
            record(fields, m_line);
        else
            m_records.push(text, ending, overlong, m_line, sink);
        return;
    }
    if (m_line == 1) {
        const SummaryFirstLine first = summaryFirstLine(QByteArrayView(begin, size));
        const std::optional<QDateTime> instant = overlong ? std::nullopt : first.instant;
        if (!instant)
            refuse(summaryWithCrLineEnds(m_head) ? Fault::CrLineEnds : Fault::NotTimestamp, 1,
                   first.text);
        else
            m_instant = *instant;
    } else if (overlong || !isSummaryHeader(text)) {
        refuse(Fault::BadHeader, 2, text);
    }
}

bool SummaryScan::feed(QByteArrayView bytes) {
    if (m_line == 0 && m_head.size() < kHeadBytes)
        m_head.append(bytes.first(std::min(bytes.size(), kHeadBytes - m_head.size())));
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    // The flag is tested too, as an overlong line can be under way with an empty carry.
    if (!m_carry.isEmpty() || m_carryOverlong) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
        const char* const stop = lf ? lf : end;
        // Keeps the carry within kLongestLine however long the line runs on.
        const qsizetype room = kLongestLine - m_carry.size();
        if (stop - at > room) {
            m_carryOverlong = true;
        } else {
            m_carry.append(at, stop - at);
        }
        if (!lf)
            return m_fault == Fault::None;
        line(m_carry.constData(), m_carry.size(), m_carryOverlong, true);
        m_carry.clear();
        m_carryOverlong = false;
        at = lf + 1;
    }
    while (at < end && m_fault == Fault::None) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!lf) {
            if (end - at > kLongestLine)
                m_carryOverlong = true;
            else
                m_carry.append(at, end - at);
            break;
        }
        line(at, lf - at, false, true);
        at = lf + 1;
    }
    return m_fault == Fault::None;
}

void SummaryScan::feedLines(QByteArrayView bytes, bool firstOverlong, bool lastOverlong) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    bool overlong = firstOverlong;
    while (at < end && m_fault == Fault::None) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
        const char* const stop = lf ? lf : end;
        line(at, stop - at, overlong || (!lf && lastOverlong), lf != nullptr);
        overlong = false;
        at = lf ? lf + 1 : end;
    }
    // An overlong line whose bytes were all dropped must still be counted.
    if (bytes.isEmpty() && (firstOverlong || lastOverlong))
        line(at, 0, true, true);
}

bool SummaryScan::append(const RowPiece& piece, QByteArrayView bytes, bool headOverlong) {
    if (m_fault != Fault::None)
        return false;
    const bool allHead = piece.ownFrom == piece.linesEnd;
    // The head's lines come first in the file: their rows must be in the tally, and their lines in
    // m_line, before the piece is joined.
    feedLines(bytes.first(piece.ownFrom), headOverlong, allHead && piece.lastOverlong);
    if (allHead || m_fault != Fault::None)
        return m_fault == Fault::None;
    if (m_tally.count() + piece.scores.count > m_maxRows) {
        // The record refused lies in this piece: read it here, as one pass does.
        feedLines(bytes.sliced(piece.ownFrom, piece.linesEnd - piece.ownFrom), false,
                  piece.lastOverlong);
        return m_fault == Fault::None;
    }
    const ScoreTally::Joined joined = m_tally.join(piece.scores);
    const qint64 namesBefore = m_names.size();
    for (TeamMember member : piece.members) {
        member.line += m_line;
        // Rows with no greater score in the piece take firstRunBefore; the others add their own
        // count, so before = 10 and folding = 3 give rank 14.
        member.folding =
            1 + (member.folding == 0 ? joined.firstRunBefore : joined.before + member.folding);
        member.nameOffset += namesBefore;
        m_members.push_back(member);
    }
    m_names.append(piece.names);
    if (piece.skipped > 0 && m_skipped == 0)
        m_firstSkipped = m_line + piece.firstSkipped;
    m_skipped += piece.skipped;
    m_line += piece.lines;
    // The held lines go in after the piece's rows and line count, so that they can join with the
    // next piece's head.
    feedLines(bytes.sliced(piece.ownTo, piece.linesEnd - piece.ownTo), false, false);
    return m_fault == Fault::None;
}

bool SummaryScan::finish() {
    if (m_fault != Fault::None)
        return false;
    // A last line without LF is still in the carry; it must be read before the held records are
    // finished.
    if (!m_carry.isEmpty() || m_carryOverlong) {
        line(m_carry.constData(), m_carry.size(), m_carryOverlong, false);
        m_carry.clear();
        m_carryOverlong = false;
    }
    Sink sink{*this};
    m_records.finish(sink);
    // These two tests may come before the fault test, since refuse() leaves an earlier fault in
    // place.
    if (m_line == 0)
        return refuse(Fault::NotTimestamp, 1);
    if (m_line == 1)
        return refuse(Fault::NoHeader, 2);
    if (m_fault != Fault::None)
        return false;
    if (m_members.empty())
        return refuse(Fault::NoTeamRows, m_line + 1);

    // Ranks given on the way count just the greater scores read earlier. If the scores are out of
    // order, they are counted again over every tally: 2 greater here, 3 and 1 in the others, give
    // rank 7.
    if (!m_tally.inOrder()) {
        std::vector<qint64> scores;
        scores.reserve(m_members.size());
        for (const TeamMember& member : m_members)
            scores.push_back(member.score);
        std::vector<qint64> greater = m_tally.greaterThan(scores);
        for (const ScoreTally& tally : m_otherTallies) {
            const std::vector<qint64> more = tally.greaterThan(scores);
            for (std::size_t i = 0; i < greater.size(); ++i)
                greater[i] += more[i];
        }
        for (std::size_t i = 0; i < m_members.size(); ++i)
            m_members[i].folding = 1 + greater[i];
    }
    // Members were added in file order, and a stable sort keeps that order for equal scores.
    std::stable_sort(m_members.begin(), m_members.end(),
                     [](const TeamMember& a, const TeamMember& b) { return a.score > b.score; });
    return true;
}

} // namespace vemo
