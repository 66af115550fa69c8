#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

namespace vemo {

// How a run of rows' scores follows on: enough to join runs read apart, in file order.
struct ScoreRun {
    qint64 count = 0;
    qint64 first = 0;
    qint64 last = 0;
    qint64 lastRunStart = 0; // where the scores equal to the last one began
    bool inOrder = true;     // no score greater than the one before it

    // Returns how many scores before this one are greater, which holds while inOrder does.
    qint64 add(qint64 score) {
        if (count > 0 && score > last)
            inOrder = false;
        if (count == 0)
            first = score;
        if (count == 0 || score != last)
            lastRunStart = count;
        last = score;
        ++count;
        return lastRunStart;
    }
};

// The score of every readable row of a summary, kept to know each team member's rank among
// all donors (1 + the rows with a strictly greater score) without keeping the rows. Scores
// are kept as varint differences from the one before, a byte or two each in a file sorted by
// score, as the official files are.
class ScoreTally {
public:
    // Adds the next row's score. Returns how many rows before it have a greater score, which
    // holds as long as inOrder() does.
    qint64 add(qint64 score);
    // Keeps a score without following the order: rows read apart, whose order a ScoreRun of
    // their own follows.
    void keep(qint64 score) { write(score); }

    // Where the rows of a run come in the ranking, rows before them counted.
    struct Joined {
        qint64 firstRunBefore; // greater rows before those equal to the run's first score
        qint64 before;         // rows before the run
    };
    // Counts the rows of a run read apart (their scores kept in another tally) as coming after
    // those added so far.
    Joined join(const ScoreRun& run);

    // True while no score has been greater than the one before it.
    bool inOrder() const { return m_order.inOrder; }
    qint64 count() const { return m_order.count; }

    // For each of the scores given, how many scores kept here are strictly greater.
    std::vector<qint64> greaterThan(const std::vector<qint64>& scores) const;

private:
    void write(qint64 score);

    std::vector<std::unique_ptr<quint8[]>> m_blocks;
    std::vector<qsizetype> m_used;
    quint8* m_at = nullptr;
    quint8* m_end = nullptr;
    qint64 m_written = 0; // the last score kept
    ScoreRun m_order;
};

} // namespace vemo
