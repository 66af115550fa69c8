#include "formats/score_tally.h"

#include <algorithm>

namespace vemo {

namespace {
constexpr qsizetype kBlockBytes = 1024 * 1024;
constexpr qsizetype kLongestVarint = 10;
} // namespace

void ScoreTally::write(qint64 score) {
    if (m_end - m_at < kLongestVarint) {
        if (!m_blocks.empty())
            m_used.back() = m_at - m_blocks.back().get();
        m_blocks.push_back(std::make_unique<quint8[]>(kBlockBytes));
        m_used.push_back(0);
        m_at = m_blocks.back().get();
        m_end = m_at + kBlockBytes;
    }
    // Scores are never negative, so the difference fits; zigzag keeps small ones short.
    const qint64 delta = score - m_written;
    quint64 value = (quint64(delta) << 1) ^ quint64(delta >> 63);
    m_written = score;
    while (value >= 0x80) {
        *m_at++ = quint8(value | 0x80);
        value >>= 7;
    }
    *m_at++ = quint8(value);
}

qint64 ScoreTally::add(qint64 score) {
    write(score);
    return m_order.add(score);
}

ScoreTally::Joined ScoreTally::join(const ScoreRun& run) {
    Joined joined{m_order.count, m_order.count};
    if (run.count == 0)
        return joined;
    const bool continues = m_order.count > 0 && run.first == m_order.last;
    if (continues)
        joined.firstRunBefore = m_order.lastRunStart;
    if (!run.inOrder || (m_order.count > 0 && run.first > m_order.last))
        m_order.inOrder = false;
    if (m_order.count == 0)
        m_order.first = run.first;
    if (!(continues && run.lastRunStart == 0))
        m_order.lastRunStart = m_order.count + run.lastRunStart;
    m_order.last = run.last;
    m_order.count += run.count;
    return joined;
}

std::vector<qint64> ScoreTally::greaterThan(const std::vector<qint64>& scores) const {
    std::vector<qint64> asked = scores;
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());

    // counts[i]: added scores above exactly i of the asked ones.
    std::vector<qint64> counts(asked.size() + 1, 0);
    qint64 score = 0;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        const quint8* at = m_blocks[b].get();
        const quint8* end = at + (b + 1 == m_blocks.size() ? m_at - at : m_used[b]);
        while (at < end) {
            quint64 zigzag = 0;
            int shift = 0;
            quint8 byte;
            do {
                byte = *at++;
                zigzag |= quint64(byte & 0x7F) << shift;
                shift += 7;
            } while (byte & 0x80);
            score += qint64(zigzag >> 1) ^ -qint64(zigzag & 1);
            ++counts[std::lower_bound(asked.begin(), asked.end(), score) - asked.begin()];
        }
    }
    // A score is greater than asked[j] when it is above more than j of them.
    std::vector<qint64> greater(asked.size(), 0);
    qint64 above = 0;
    for (std::size_t j = asked.size(); j-- > 0;) {
        above += counts[j + 1];
        greater[j] = above;
    }
    std::vector<qint64> result;
    result.reserve(scores.size());
    for (const qint64 s : scores)
        result.push_back(greater[std::lower_bound(asked.begin(), asked.end(), s) - asked.begin()]);
    return result;
}

} // namespace vemo
