#pragma once

#include "formats/score_tally.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <limits>
#include <vector>

namespace vemo {

// One row of the team, as the scan keeps it: its name lies in the scan's name bytes.
struct TeamMember {
    qint64 score = 0;
    qint64 wu = 0;
    qint64 line = 0;
    qint64 folding = 0;
    qint64 nameOffset = 0;
    qint32 nameSize = 0;
};

// The rows of a piece of a summary (whole lines from line 3 on), read apart from the rest:
// line numbers count from the piece's first line, the ranks from its first row.
struct RowPiece {
    qint64 lines = 0;
    qint64 skipped = 0;
    qint64 firstSkipped = 0;
    ScoreRun scores;
    std::vector<TeamMember> members; // folding: the piece's rows before it with a greater score
    QByteArray names;
};

// Reads the rows of the lines that begin in bytes' first ownedEnd bytes, their scores kept in
// tally; returns where the last of them ends. headOverlong: the bytes begin inside a line
// already too long to be a row. endsLine: the bytes end a line (the file's end); otherwise a
// line that runs past them is too long to be a row, as they hold a row's length past ownedEnd.
qsizetype scanRowPiece(QByteArrayView bytes, qsizetype ownedEnd, bool headOverlong, bool endsLine,
                       quint32 team, ScoreTally& tally, RowPiece& piece);

// Reads a summary's bytes in one pass, in pieces of any size: line 1's instant, the header,
// and of the rows only what the team's ranking needs (the team's rows, and every readable
// row's score for the ranks among all donors).
class SummaryScan {
public:
    enum class Fault { None, NotTimestamp, NoHeader, BadHeader, TooManyRows, NoTeamRows };

    // maxRows: the readable rows a ranking can number (its positions are 32-bit).
    explicit SummaryScan(quint32 team, qint64 maxRows = std::numeric_limits<qint32>::max());

    // False once the file is refused.
    bool feed(QByteArrayView bytes);
    // A piece read apart, following the bytes so far (which end at a line's end); bytes are the
    // piece's, to find the row refused when the rows are too many.
    bool append(const RowPiece& piece, QByteArrayView bytes, bool headOverlong);
    // A tally holding the scores of pieces appended.
    void keepTally(ScoreTally&& tally) { m_otherTallies.push_back(std::move(tally)); }

    // The end of the bytes: the last line, the ranks settled, the team in ranking order.
    bool finish();

    Fault fault() const { return m_fault; }
    qint64 faultLine() const { return m_faultLine; }
    // The line at fault, as the file holds it (cut to a readable length).
    const QByteArray& faultText() const { return m_faultText; }

    // The longest line a row may take, its end included; a longer one is stepped over.
    static constexpr qsizetype kLongestLine = 513;

    // Lines read so far.
    qint64 lines() const { return m_line; }
    const QDateTime& instant() const { return m_instant; }
    qint64 readableRows() const { return m_tally.count(); }
    qint64 skippedRows() const { return m_skipped; }
    qint64 firstSkippedLine() const { return m_firstSkipped; }

    // After finish(): the team's rows by score, largest first, equal scores in file order.
    const std::vector<TeamMember>& members() const { return m_members; }
    QByteArrayView name(const TeamMember& member) const {
        return QByteArrayView(m_names.constData() + member.nameOffset, member.nameSize);
    }

private:
    void line(const char* begin, qsizetype size, bool overlong);
    void row(QByteArrayView text, bool overlong);
    void skip();
    bool refuse(Fault fault, qint64 line, QByteArrayView text = {});

    quint32 m_team;
    qint64 m_maxRows;
    QByteArray m_carry; // a line begun in one piece and not yet ended
    bool m_carryOverlong = false;
    qint64 m_line = 0;
    Fault m_fault = Fault::None;
    qint64 m_faultLine = 0;
    QByteArray m_faultText;
    QDateTime m_instant;
    qint64 m_skipped = 0;
    qint64 m_firstSkipped = 0;
    ScoreTally m_tally;
    std::vector<ScoreTally> m_otherTallies;
    std::vector<TeamMember> m_members;
    QByteArray m_names;
};

} // namespace vemo
