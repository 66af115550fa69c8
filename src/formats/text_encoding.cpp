#include "formats/text_encoding.h"

#include "common/text_rules.h"
#include "common/windows1252.h"

#include <QIODevice>
#include <array>
#include <cstring>

namespace vemo {

namespace {

constexpr qint64 kScanChunkBytes = 256 * 1024;
// How many leading pairs of bytes the UTF-16 test looks at.
constexpr qsizetype kUtf16ProbePairs = 128;

// Text in UTF-16 puts a zero byte beside nearly every character of a Latin script, always on
// the same side; Windows-1252 and UTF-8 text holds no zero byte at all.
bool looksLikeUtf16(QByteArrayView head) {
    const qsizetype pairs = qMin(head.size() / 2, kUtf16ProbePairs);
    if (pairs < 2)
        return false;
    qsizetype littleEndian = 0;
    qsizetype bigEndian = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        const char first = head.at(2 * i);
        const char second = head.at(2 * i + 1);
        if (first != 0 && second == 0)
            ++littleEndian;
        else if (first == 0 && second != 0)
            ++bigEndian;
    }
    return qMax(littleEndian, bigEndian) * 4 >= pairs * 3;
}

// Where a chunk may be cut without splitting a UTF-8 sequence: before the lead byte of a
// sequence that the chunk's last bytes leave unfinished.
qsizetype completeLength(QByteArrayView bytes) {
    qsizetype end = bytes.size();
    for (int back = 0; back < 4 && end > 0; ++back) {
        const auto byte = static_cast<unsigned char>(bytes.at(end - 1));
        if (byte < 0x80)
            return bytes.size(); // ASCII: nothing left open
        --end;
        if (byte >= 0xC0) {
            // A lead byte: the sequence it opens needs this many bytes in all.
            const int needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return needed <= back + 1 ? bytes.size() : end;
        }
    }
    return bytes.size(); // not UTF-8 anyway: the check says so
}

bool holdsHighByte(QByteArrayView bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

FileHead inspectHead(QByteArrayView head) {
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || looksLikeUtf16(head))
        return FileHead::Utf16;
    const bool marked = startsWithUtf8Bom(head);
    const qsizetype lf = head.indexOf('\n');
    const qsizetype cr = head.indexOf('\r');
    if (lf >= 0 && (cr < 0 || lf < cr))
        return FileHead::LfLineEnds;
    return marked ? FileHead::Utf8Mark : FileHead::Plain;
}

bool readsAsUtf8(QIODevice& device) {
    if (device.isSequential())
        return false;
    const qint64 start = device.pos();
    QByteArray buffer;
    qsizetype kept = 0; // an unfinished sequence carried over from the previous chunk
    bool valid = true;
    bool multiByte = false;
    while (valid) {
        buffer.resize(kept + kScanChunkBytes);
        const qint64 got = device.read(buffer.data() + kept, kScanChunkBytes);
        if (got < 0) {
            valid = false;
            break;
        }
        const qsizetype size = kept + qsizetype(got);
        const QByteArrayView bytes(buffer.constData(), size);
        const qsizetype complete = got == 0 ? size : completeLength(bytes);
        const QByteArrayView checked = bytes.first(complete);
        valid = checked.isValidUtf8();
        multiByte = multiByte || (valid && holdsHighByte(checked));
        if (got == 0)
            break;
        kept = size - complete;
        if (kept > 0)
            std::memmove(buffer.data(), buffer.constData() + complete, size_t(kept));
    }
    device.seek(start);
    return valid && multiByte;
}

TextDecoder::TextDecoder(TextEncoding encoding)
    : m_encoding(encoding),
      m_utf8(QStringDecoder::Utf8,
             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom) {}

void TextDecoder::decode(QByteArrayView bytes, QString& out) {
    // One UTF-16 unit at most per byte in either encoding.
    out.resize(bytes.size());
    QChar* begin = out.data();
    if (m_encoding == TextEncoding::Windows1252) {
        const std::array<char16_t, 256>& table = windows1252Characters();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            begin[i] = QChar(table[static_cast<unsigned char>(bytes.at(i))]);
        return;
    }
    const QChar* end = m_utf8.appendToBuffer(begin, bytes);
    out.truncate(end - begin);
}

} // namespace vemo
