#include "formats/summary_scan.h"

#include "formats/summary_rules.h"

#include <algorithm>
#include <cstring>

namespace vemo {

namespace {

// No readable row is longer: a name of 100 characters of 4 bytes, three numbers of 20 digits
// at most, their TABs and a CR. Longer lines are stepped over without being kept.
constexpr qsizetype kLongestRow = 512;
constexpr qsizetype kQuotedBytes = 200;
static_assert(SummaryScan::kLongestLine == kLongestRow + 1);

bool readRow(QByteArrayView text, bool overlong, SummaryRow& fields) {
    return !overlong && text.size() <= kLongestRow &&
           readSummaryRow(text, fields) == RowStatus::Read;
}

} // namespace

qsizetype scanRowPiece(QByteArrayView bytes, qsizetype ownedEnd, bool headOverlong, bool endsLine,
                       quint32 team, ScoreTally& tally, RowPiece& piece) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    const char* const owned = at + ownedEnd;
    bool overlong = headOverlong;
    while (at < owned || overlong) {
        const auto* lf =
            at < end ? static_cast<const char*>(std::memchr(at, '\n', end - at)) : nullptr;
        if (!lf && !endsLine)
            overlong = true;
        const char* const stop = lf ? lf : end;
        qsizetype size = stop - at;
        if (size > 0 && at[size - 1] == '\r')
            --size;
        ++piece.lines;
        const QByteArrayView text(at, size);
        at = lf ? lf + 1 : end;
        SummaryRow fields;
        if (text.isEmpty() && !overlong)
            continue;
        if (!readRow(text, overlong, fields)) {
            overlong = false;
            if (piece.skipped++ == 0)
                piece.firstSkipped = piece.lines;
            continue;
        }
        tally.keep(fields.score);
        const qint64 greaterBefore = piece.scores.add(fields.score);
        if (fields.team != team)
            continue;
        TeamMember member;
        member.score = fields.score;
        member.wu = fields.wu;
        member.line = piece.lines;
        member.folding = greaterBefore;
        member.nameOffset = piece.names.size();
        member.nameSize = qint32(fields.name.size());
        piece.names.append(fields.name);
        piece.members.push_back(member);
    }
    return at - bytes.data();
}

SummaryScan::SummaryScan(quint32 team, qint64 maxRows) : m_team(team), m_maxRows(maxRows) {}

bool SummaryScan::refuse(Fault fault, qint64 line, QByteArrayView text) {
    if (m_fault == Fault::None) {
        m_fault = fault;
        m_faultLine = line;
        m_faultText = text.first(std::min(text.size(), kQuotedBytes)).toByteArray();
    }
    return false;
}

void SummaryScan::skip() {
    if (m_skipped++ == 0)
        m_firstSkipped = m_line;
}

void SummaryScan::row(QByteArrayView text, bool overlong) {
    if (text.isEmpty() && !overlong)
        return; // an empty line is no row
    SummaryRow fields;
    if (!readRow(text, overlong, fields)) {
        skip();
        return;
    }
    if (m_tally.count() >= m_maxRows) {
        refuse(Fault::TooManyRows, m_line);
        return;
    }
    const qint64 greaterBefore = m_tally.add(fields.score);
    if (fields.team != m_team)
        return;
    TeamMember member;
    member.score = fields.score;
    member.wu = fields.wu;
    member.line = m_line;
    member.folding = 1 + greaterBefore;
    member.nameOffset = m_names.size();
    member.nameSize = qint32(fields.name.size());
    m_names.append(fields.name);
    m_members.push_back(member);
}

void SummaryScan::line(const char* begin, qsizetype size, bool overlong) {
    ++m_line;
    if (size > 0 && begin[size - 1] == '\r')
        --size;
    QByteArrayView text(begin, size);
    if (m_line > 2) {
        row(text, overlong);
        return;
    }
    if (m_line == 1) {
        if (text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        const std::optional<QDateTime> instant =
            overlong ? std::nullopt : readSummaryTimestamp(text);
        if (!instant)
            refuse(Fault::NotTimestamp, 1, text);
        else
            m_instant = *instant;
    } else if (overlong || !isSummaryHeader(text)) {
        refuse(Fault::BadHeader, 2, text);
    }
}

bool SummaryScan::feed(QByteArrayView bytes) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    if (!m_carry.isEmpty() || m_carryOverlong) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
        const char* const stop = lf ? lf : end;
        const qsizetype room = kLongestRow + 1 - m_carry.size();
        if (stop - at > room) {
            m_carryOverlong = true;
        } else {
            m_carry.append(at, stop - at);
        }
        if (!lf)
            return m_fault == Fault::None;
        line(m_carry.constData(), m_carry.size(), m_carryOverlong);
        m_carry.clear();
        m_carryOverlong = false;
        at = lf + 1;
    }
    while (at < end && m_fault == Fault::None) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!lf) {
            if (end - at > kLongestRow + 1)
                m_carryOverlong = true;
            else
                m_carry.append(at, end - at);
            break;
        }
        line(at, lf - at, false);
        at = lf + 1;
    }
    return m_fault == Fault::None;
}

bool SummaryScan::append(const RowPiece& piece, QByteArrayView bytes, bool headOverlong) {
    if (m_fault != Fault::None)
        return false;
    if (m_tally.count() + piece.scores.count > m_maxRows) {
        // The row refused lies in this piece: read it here, as one pass does.
        m_carryOverlong = headOverlong;
        return feed(bytes);
    }
    const ScoreTally::Joined joined = m_tally.join(piece.scores);
    const qint64 namesBefore = m_names.size();
    for (TeamMember member : piece.members) {
        member.line += m_line;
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
    return true;
}

bool SummaryScan::finish() {
    if (m_fault != Fault::None)
        return false;
    if (!m_carry.isEmpty() || m_carryOverlong) {
        line(m_carry.constData(), m_carry.size(), m_carryOverlong);
        m_carry.clear();
        m_carryOverlong = false;
    }
    if (m_line == 0)
        return refuse(Fault::NotTimestamp, 1);
    if (m_line == 1)
        return refuse(Fault::NoHeader, 2);
    if (m_fault != Fault::None)
        return false;
    if (m_members.empty())
        return refuse(Fault::NoTeamRows, m_line + 1);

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
    std::stable_sort(m_members.begin(), m_members.end(),
                     [](const TeamMember& a, const TeamMember& b) { return a.score > b.score; });
    return true;
}

} // namespace vemo
