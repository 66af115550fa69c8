#pragma once

#include "streams/chunk_source.h"

#include <QByteArray>

class QIODevice;

namespace vemo {

// A plain file's bytes, read in large blocks.
class PlainChunks : public ChunkSource {
public:
    explicit PlainChunks(QIODevice& device);
    bool next(QByteArrayView& chunk) override;

private:
    QIODevice& m_device;
    QByteArray m_buffer;
};

} // namespace vemo
