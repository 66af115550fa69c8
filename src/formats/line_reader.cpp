/*
 * Cuts a device's bytes into lines ended by CR or CR LF, through one buffer that is refilled by
 * chunks. The first call to next() or peekNextByte() steps over a byte-order mark, and each later
 * one first settles a LF left pending. Returned lines are views into the buffer, which the next
 * refill moves.
 */
#include "formats/line_reader.h"

#include "common/text_rules.h"

#include <QIODevice>

namespace vemo {

namespace {
constexpr qint64 kChunkBytes = 256 * 1024;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
} // namespace

LineReader::LineReader(QIODevice& device, qint64 maxLineBytes)
    : m_device(device), m_maxLineBytes(maxLineBytes) {}

bool LineReader::fill() {
    if (m_atEnd)
        return false;
    // Keep only what has not been returned yet.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        // Keeps bytesConsumed() unchanged while m_pos goes back to 0.
        m_consumedBefore += m_pos;
        m_pos = 0;
    }
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + kChunkBytes);
    const qint64 got = m_device.read(m_buffer.data() + kept, kChunkBytes);
    m_buffer.resize(kept + qMax<qint64>(got, 0));
    if (got <= 0) {
        m_atEnd = true;
        m_failed = got < 0;
        return false;
    }
    return true;
}

void LineReader::start() {
    m_started = true;
    // A pipe may give fewer than three bytes at a time, which would split the mark.
    while (m_buffer.size() < 3 && fill()) {
    }
    if (startsWithUtf8Bom(m_buffer))
        m_pos = kUtf8BomSize;
}

void LineReader::stepOverPendingLf() {
    // The CR that ended the previous line was the last byte read so far.
    if (m_pos >= m_buffer.size())
        fill();
    if (m_pos < m_buffer.size() && m_buffer.at(m_pos) == kLf)
        ++m_pos;
    m_skipLf = false;
}

int LineReader::peekNextByte() {
    if (!m_started)
        start();
    if (m_skipLf)
        stepOverPendingLf();
    if (m_pos >= m_buffer.size() && !fill())
        return -1;
    // Unsigned, so that byte 0xFF gives 255 and not the -1 of the end.
    return static_cast<unsigned char>(m_buffer.at(m_pos));
}

LineReader::Status LineReader::next(QByteArrayView& line) {
    line = QByteArrayView();
    if (!m_started)
        start();
    if (m_skipLf)
        stepOverPendingLf();
    qsizetype scanFrom = m_pos;
    while (true) {
        const qsizetype cr = m_buffer.indexOf(kCr, scanFrom);
        if (cr >= 0) {
            ++m_lineNumber;
            // m_pos stays on the refused line: a further call refuses it again.
            if (cr - m_pos > m_maxLineBytes)
                return Status::TooLong;
            line = QByteArrayView(m_buffer.constData() + m_pos, cr - m_pos);
            m_pos = cr + 1;
            if (m_pos < m_buffer.size()) {
                if (m_buffer.at(m_pos) == kLf)
                    ++m_pos;
            } else {
                // Looking for the LF now would call fill() and move the bytes under the view being
                // returned.
                m_skipLf = true;
            }
            return Status::Line;
        }
        const qsizetype scanned = m_buffer.size() - m_pos;
        if (scanned > m_maxLineBytes) {
            ++m_lineNumber;
            return Status::TooLong;
        }
        if (!fill()) {
            // After a read error the partial line is not returned.
            if (m_failed)
                return Status::ReadError;
            if (scanned == 0)
                return Status::End;
            // The last line, without its end.
            line = QByteArrayView(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
            m_pos = m_buffer.size();
            ++m_lineNumber;
            return Status::Line;
        }
        // fill() may have moved m_pos to 0: with m_pos 100 and 150 bytes held, the search resumes
        // at 50.
        scanFrom = m_pos + scanned;
    }
}

} // namespace vemo
