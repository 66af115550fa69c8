#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

namespace vemo {

// The longest line a daily file may hold, in bytes.
constexpr qint64 kMaxLineBytes = 1024 * 1024;

// Cuts bytes into lines: CR LF or a lone CR ends a line, a lone LF stays in the line, the last
// line may lack its end. A UTF-8 byte-order mark at the very start is stepped over. Only the
// line being returned is held, so memory does not grow with the file.
class LineReader {
public:
    enum class Status { Line, End, TooLong, ReadError };

    explicit LineReader(QIODevice& device, qint64 maxLineBytes = kMaxLineBytes);

    // The next line, without its end. The view stays valid until the next call.
    Status next(QByteArrayView& line);
    // The first byte of the line that next() would return, without reading that line; -1 at
    // the end of the file (or when it cannot be read).
    int peekNextByte();
    // The number of the line last returned (or refused as too long), from 1.
    qint64 lineNumber() const { return m_lineNumber; }
    // Bytes of the device consumed so far, line ends included.
    qint64 bytesConsumed() const { return m_consumedBefore + m_pos; }

private:
    bool fill();
    void start();
    void stepOverPendingLf();

    QIODevice& m_device;
    qint64 m_maxLineBytes;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_consumedBefore = 0; // bytes dropped from the front of the buffer
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_skipLf = false; // a CR ended the buffer: a LF right after it belongs to it
    bool m_started = false;
    qint64 m_lineNumber = 0;
};

} // namespace vemo
