#pragma once

#include <QByteArray>
#include <QIODevice>
#include <algorithm>

namespace vemo::test {

// A device that gives its bytes up to failAt, then fails as a disk that cannot be read: what
// every reader must refuse with the device's own reason, nothing half-read kept.
class FailingDevice : public QIODevice {
public:
    FailingDevice(QByteArray bytes, qint64 failAt) : m_bytes(std::move(bytes)), m_failAt(failAt) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_pos >= m_failAt) {
            setErrorString(QStringLiteral("disque illisible"));
            return -1;
        }
        const qint64 n = std::min(maxSize, m_failAt - m_pos);
        std::copy_n(m_bytes.constData() + m_pos, n, data);
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAt;
    qint64 m_pos = 0;
};

} // namespace vemo::test
