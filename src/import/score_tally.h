#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

namespace vemo {

// The score of every readable row of a summary, kept to know each team member's rank among
// all donors (1 + the rows with a strictly greater score) without keeping the rows. Scores
// are kept as varint differences from the one before, a byte or two each in a file sorted by
// score, as the official files are.
class ScoreTally {
public:
    // Adds the next row's score. Returns how many rows before it have a greater score, which
    // holds as long as inOrder() does.
    qint64 add(qint64 score);

    // True while no score has been greater than the one before it.
    bool inOrder() const { return m_inOrder; }
    qint64 count() const { return m_count; }

    // For each of the scores given, how many added scores are strictly greater.
    std::vector<qint64> greaterThan(const std::vector<qint64>& scores) const;

private:
    void write(quint64 value);

    std::vector<std::unique_ptr<quint8[]>> m_blocks;
    std::vector<qsizetype> m_used;
    quint8* m_at = nullptr;
    quint8* m_end = nullptr;
    qint64 m_count = 0;
    qint64 m_previous = 0;
    qint64 m_runStart = 0; // where the run of scores equal to the last one began
    bool m_inOrder = true;
};

} // namespace vemo
