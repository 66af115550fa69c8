#include "streams/plain_chunks.h"

#include <QIODevice>

namespace vemo {

namespace {
constexpr qint64 kBlockBytes = 1024 * 1024;
}

PlainChunks::PlainChunks(QIODevice& device) : m_device(device) {
    m_buffer.resize(kBlockBytes);
}

bool PlainChunks::next(QByteArrayView& chunk) {
    if (fault() != Fault::None)
        return false;
    const qint64 got = m_device.read(m_buffer.data(), m_buffer.size());
    if (got < 0)
        return fail(Fault::ReadError, m_device.errorString());
    if (got == 0)
        return false;
    addBytesRead(got);
    chunk = QByteArrayView(m_buffer.constData(), got);
    return true;
}

} // namespace vemo
