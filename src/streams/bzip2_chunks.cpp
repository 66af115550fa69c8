#include "streams/bzip2_chunks.h"

#include <QIODevice>

namespace vemo {

namespace {
constexpr qint64 kInputBytes = 256 * 1024;
constexpr qint64 kOutputBytes = 1024 * 1024;
} // namespace

Bzip2Chunks::Bzip2Chunks(QIODevice& device) : m_device(device) {
    m_in.resize(kInputBytes);
    m_out.resize(kOutputBytes);
}

Bzip2Chunks::~Bzip2Chunks() {
    closeStream();
}

void Bzip2Chunks::closeStream() {
    if (m_open) {
        BZ2_bzDecompressEnd(&m_stream);
        m_open = false;
    }
}

bool Bzip2Chunks::refill() {
    if (m_inputEnded)
        return false;
    const qint64 got = m_device.read(m_in.data(), m_in.size());
    if (got < 0) {
        m_inputEnded = true;
        return fail(Fault::ReadError, m_device.errorString());
    }
    if (got == 0) {
        m_inputEnded = true;
        return false;
    }
    addBytesRead(got);
    m_stream.next_in = m_in.data();
    m_stream.avail_in = unsigned(got);
    return true;
}

bool Bzip2Chunks::next(QByteArrayView& chunk) {
    while (!m_finished && fault() == Fault::None) {
        if (m_stream.avail_in == 0 && !refill() && fault() != Fault::None)
            return false;
        if (!m_open) {
            if (m_stream.avail_in == 0) {
                // The input ended between two streams: the end, if there was one stream.
                m_finished = true;
                if (m_streams == 0)
                    return fail(Fault::Damaged);
                return false;
            }
            // A new stream begins where the last one ended, with the input left over.
            char* const nextIn = m_stream.next_in;
            const unsigned availIn = m_stream.avail_in;
            m_stream = bz_stream{};
            if (BZ2_bzDecompressInit(&m_stream, 0, 0) != BZ_OK)
                return fail(Fault::Damaged);
            m_open = true;
            m_stream.next_in = nextIn;
            m_stream.avail_in = availIn;
        }
        m_stream.next_out = m_out.data();
        m_stream.avail_out = unsigned(m_out.size());
        const bool inputLeft = m_stream.avail_in > 0;
        const int status = BZ2_bzDecompress(&m_stream);
        const qint64 produced = m_out.size() - qint64(m_stream.avail_out);
        if (status == BZ_STREAM_END) {
            ++m_streams;
            char* const nextIn = m_stream.next_in;
            const unsigned availIn = m_stream.avail_in;
            closeStream();
            m_stream.next_in = nextIn;
            m_stream.avail_in = availIn;
        } else if (status != BZ_OK || (produced == 0 && !inputLeft && m_inputEnded)) {
            // A damaged block, or a stream that stops before its end.
            return fail(Fault::Damaged);
        }
        if (produced > 0) {
            chunk = QByteArrayView(m_out.constData(), produced);
            return true;
        }
    }
    return false;
}

} // namespace vemo
