#pragma once

#include "formats/summary_rules.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>

namespace vemo {

// The records of a summary's rows, from its physical lines. A name may hold line breaks, so a
// record is read by joining lines until their last three fields are whole numbers; the name
// is everything before them, TABs and line breaks included, exactly as the file holds them.
// Only lines without a TAB (pieces of a name, empty lines) are held for the next line: a line
// with a TAB ends a record, and when the three numbers are still not whole numbers it is a
// record that failed, dropped with the lines held before it, each one counted. Lines that can
// be no record's are otherwise dropped one at a time from the front, each one counted: the
// first held line once the three numbers are there but the name is empty or too long (a
// further line could only push the numbers into the name), and the first while more lines are
// held than a record may span or more bytes than the longest record. So a damaged line costs
// no record after it.
//
// A line with a TAB, or longer than any record, leaves nothing held whatever was held before
// it: the reading of the lines after it does not depend on those before.
class SummaryRecords {
public:
    // No record spans more lines.
    static constexpr int kMostLines = 6;
    // No record is longer, its line ends included but the last: a name of 100 characters of 4
    // bytes, three numbers of 20 digits at most, their TABs and a few line ends.
    static constexpr qsizetype kLongestRecord = 512;

    bool empty() const { return m_count == 0; }
    // The number of the first line held.
    qint64 firstHeld() const { return m_first; }

    // One physical line, numbered number, without its end; end: the bytes that ended it (LF or
    // CR LF), empty at the file's end; overlong: longer than kLongestRecord, its bytes not
    // given. Calls sink.record(const SummaryRow&, qint64 firstLine) for a record read and
    // sink.dropped(qint64 line) for each line dropped.
    template <class Sink>
    void push(QByteArrayView line, QByteArrayView end, bool overlong, qint64 number, Sink& sink) {
        if (m_count == 0)
            m_first = number;
        if (overlong || line.size() > kLongestRecord) {
            while (m_count > 0)
                dropFront(sink);
            sink.dropped(number);
            return;
        }
        m_starts[std::size_t(m_count++)] = m_bytes.size();
        m_bytes.append(line);
        m_endSize = end.size();
        m_bytes.append(end);
        settle(sink, line.contains('\t'));
    }

    // The end of the lines: whatever is held is dropped.
    template <class Sink> void finish(Sink& sink) {
        while (m_count > 0)
            dropFront(sink);
    }

    // Whether a line is a record on its own, without any held line before it.
    static bool readsAlone(QByteArrayView line, SummaryRow& row) {
        return line.size() <= kLongestRecord && readSummaryRow(line, row) == RowStatus::Read;
    }

private:
    // lastHasTab: the line just added holds a TAB, so it ends whatever record is held.
    template <class Sink> void settle(Sink& sink, bool lastHasTab) {
        while (m_count > 0) {
            const QByteArrayView joined(m_bytes.constData(), m_bytes.size() - m_endSize);
            if (joined.size() > kLongestRecord) {
                dropFront(sink);
                continue;
            }
            SummaryRow row;
            const RowStatus status = readSummaryRow(joined, row);
            if (status == RowStatus::Read) {
                sink.record(row, m_first);
                m_count = 0;
                m_bytes.resize(0);
                return;
            }
            if (status == RowStatus::EmptyName || status == RowStatus::NameTooLong ||
                m_count >= kMostLines) {
                dropFront(sink);
                continue;
            }
            if (lastHasTab) {
                // A record that failed: the name pieces before it were its own.
                while (m_count > 0)
                    dropFront(sink);
            }
            return;
        }
    }

    template <class Sink> void dropFront(Sink& sink) {
        sink.dropped(m_first++);
        --m_count;
        if (m_count == 0) {
            m_bytes.resize(0);
            return;
        }
        const qsizetype cut = m_starts[1];
        m_bytes.remove(0, cut);
        for (int i = 0; i < m_count; ++i)
            m_starts[std::size_t(i)] = m_starts[std::size_t(i) + 1] - cut;
    }

    QByteArray m_bytes; // the held lines, each with its end
    std::array<qsizetype, kMostLines + 1> m_starts{};
    int m_count = 0;
    qsizetype m_endSize = 0; // the end of the last held line
    qint64 m_first = 0;      // the number of the first held line
};

} // namespace vemo
