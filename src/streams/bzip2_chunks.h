#pragma once

#include "streams/chunk_source.h"

#include <QByteArray>
#include <bzlib.h>

class QIODevice;

namespace vemo {

// A bzip2 file decoded on the reading thread, one stream after the other (a file may hold
// several streams end to end). Anything after a stream that is not another whole stream makes
// the file damaged.
class Bzip2Chunks : public ChunkSource {
public:
    explicit Bzip2Chunks(QIODevice& device);
    ~Bzip2Chunks() override;
    Bzip2Chunks(const Bzip2Chunks&) = delete;
    Bzip2Chunks& operator=(const Bzip2Chunks&) = delete;

    bool next(QByteArrayView& chunk) override;

private:
    bool refill();
    void closeStream();

    QIODevice& m_device;
    QByteArray m_in;
    QByteArray m_out;
    bz_stream m_stream{};
    bool m_open = false;
    bool m_inputEnded = false;
    bool m_finished = false;
    qint64 m_streams = 0;
};

} // namespace vemo
