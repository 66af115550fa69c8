#pragma once

#include <QByteArrayView>
#include <QString>
#include <atomic>

namespace vemo {

// The bytes of a daily file in order, a chunk at a time, whether the file is plain or
// compressed.
class ChunkSource {
public:
    enum class Fault { None, ReadError, Damaged };

    virtual ~ChunkSource() = default;

    // The next bytes; the view stays valid until the next call. False at the end of the bytes
    // or on a fault.
    virtual bool next(QByteArrayView& chunk) = 0;

    Fault fault() const { return m_fault; }
    // What the system said about a read error.
    const QString& faultDetail() const { return m_faultDetail; }

    // Bytes of the file itself read so far (compressed bytes for a compressed file: those of
    // the bytes given so far); any thread may ask while another one reads.
    qint64 bytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }

protected:
    bool fail(Fault fault, const QString& detail = QString()) {
        if (m_fault == Fault::None) {
            m_fault = fault;
            m_faultDetail = detail;
        }
        return false;
    }
    void addBytesRead(qint64 bytes) { m_bytesRead.fetch_add(bytes, std::memory_order_relaxed); }
    void setBytesRead(qint64 bytes) { m_bytesRead.store(bytes, std::memory_order_relaxed); }

private:
    Fault m_fault = Fault::None;
    QString m_faultDetail;
    std::atomic<qint64> m_bytesRead{0};
};

} // namespace vemo
