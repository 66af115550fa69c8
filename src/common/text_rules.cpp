#include "common/text_rules.h"

#include <QTextBoundaryFinder>

#include "common/windows1252.h"

namespace vemo {

bool startsWithUtf8Bom(QByteArrayView bytes) {
    return bytes.startsWith(QByteArrayView(kUtf8Bom, kUtf8BomSize));
}

QByteArrayView withoutUtf8Bom(QByteArrayView bytes) {
    return startsWithUtf8Bom(bytes) ? bytes.sliced(kUtf8BomSize) : bytes;
}

qsizetype characterCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isHighSurrogate() && i + 1 < text.size() &&
              text.at(i + 1).isLowSurrogate()))
            ++count;
    }
    return count;
}

QString cutToCharacters(QStringView text, qsizetype most) {
    if (most <= 0)
        return QString();
    if (text.size() <= most)
        return text.toString();
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype kept = 0;
    qsizetype characters = 0;
    for (qsizetype at = clusters.toNextBoundary(); at > 0; at = clusters.toNextBoundary()) {
        characters += characterCount(text.sliced(kept, at - kept));
        if (characters > most)
            break;
        kept = at;
    }
    return text.first(kept).toString();
}

QString nameFromBytes(QByteArrayView bytes) {
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    const std::array<char16_t, 256>& table = windows1252Characters();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const char16_t c = table[byte];
        // A byte the codec leaves unassigned keeps its own number.
        out[i] = QChar(c == 0xFFFD ? char16_t(byte) : c);
    }
    return text;
}

qsizetype nameCharacterCount(QByteArrayView bytes) {
    if (!bytes.isValidUtf8())
        return bytes.size();
    qsizetype count = 0;
    for (const char c : bytes) {
        // Every byte but a continuation byte begins a character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

} // namespace vemo
