#pragma once

#include "formats/score_tally.h"
#include "formats/summary_records.h"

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

// The rows of a piece of a summary (whole lines from line 3 on), read apart from the rest.
// The reading of the lines before the piece's first line that leaves nothing held (a record on
// its own, or a line too long for one) depends on the lines before the piece, and the lines
// still held at its end on those after it: both are left to the scan, which reads them in
// order around the piece's own rows. Offsets are in the piece's lines; line numbers count from
// the first line of its own rows, the ranks from its first row.
struct RowPiece {
    qsizetype ownFrom = 0;     // the lines before are left to the scan
    qsizetype ownTo = 0;       // the lines from here on are left to the scan
    qsizetype linesEnd = 0;    // the end of the piece's lines
    bool lastOverlong = false; // the last line runs past the bytes, too long for a record
    qint64 lines = 0;          // lines of [ownFrom, ownTo)
    qint64 skipped = 0;
    qint64 firstSkipped = 0;
    ScoreRun scores;
    std::vector<TeamMember> members; // folding: the piece's rows before it with a greater score
    QByteArray names;
};

// Reads the rows of the lines that begin in bytes' first ownedEnd bytes (bytes begin at a line's
// beginning, or inside a line too long to be a record when headOverlong), their scores kept in
// tally. endsLine: the bytes end a line (the file's end); otherwise a line that runs past them
// is too long to be a record, as they hold a record's length past ownedEnd.
void scanRowPiece(QByteArrayView bytes, qsizetype ownedEnd, bool headOverlong, bool endsLine,
                  quint32 team, ScoreTally& tally, RowPiece& piece);

// Reads a summary's bytes in one pass, in pieces of any size: line 1's instant, the header,
// and of the rows only what the team's ranking needs (the team's rows, and every readable
// row's score for the ranks among all donors).
class SummaryScan {
public:
    enum class Fault {
        None,
        NotTimestamp,
        CrLineEnds, // line 1 is the date and time, ended by a CR alone
        NoHeader,
        BadHeader,
        TooManyRows,
        NoTeamRows
    };

    // maxRows: the readable rows a ranking can number (its positions are 32-bit).
    explicit SummaryScan(quint32 team, qint64 maxRows = std::numeric_limits<qint32>::max());

    // False once the file is refused.
    bool feed(QByteArrayView bytes);
    // A piece read apart, following the bytes so far (which end at a line's end); bytes are the
    // piece's lines, whose first one is too long to be a record when headOverlong.
    bool append(const RowPiece& piece, QByteArrayView bytes, bool headOverlong);
    // A tally holding the scores of pieces appended.
    void keepTally(ScoreTally&& tally) { m_otherTallies.push_back(std::move(tally)); }

    // The end of the bytes: the last line, the ranks settled, the team in ranking order.
    bool finish();

    Fault fault() const { return m_fault; }
    qint64 faultLine() const { return m_faultLine; }
    // The line at fault, as the file holds it (cut to a readable length).
    const QByteArray& faultText() const { return m_faultText; }

    // The longest line a record may take, its end included; a longer one is stepped over.
    static constexpr qsizetype kLongestLine = SummaryRecords::kLongestRecord + 1;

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
    struct Sink;
    // One line without its LF; ended: a LF ended it.
    void line(const char* begin, qsizetype size, bool overlong, bool ended);
    // Whole lines; the first one too long to be a record when firstOverlong, the last one
    // running past the bytes, too long for a record, when lastOverlong.
    void feedLines(QByteArrayView bytes, bool firstOverlong, bool lastOverlong);
    void record(const SummaryRow& fields, qint64 firstLine);
    void skip(qint64 line);
    bool refuse(Fault fault, qint64 line, QByteArrayView text = {});

    quint32 m_team;
    qint64 m_maxRows;
    QByteArray m_head;  // the file's first bytes, to say why line 1 is refused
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
    SummaryRecords m_records;
};

} // namespace vemo
