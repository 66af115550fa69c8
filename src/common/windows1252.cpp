#include "common/windows1252.h"

#include <QByteArray>
#include <QStringDecoder>

namespace vemo {

const std::array<char16_t, 256>& windows1252Characters() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> map{};
        for (int b = 0; b < 256; ++b)
            map[size_t(b)] = char16_t(b); // Latin-1, if the codec is missing
        QByteArray upper;
        for (int b = 0x80; b <= 0xFF; ++b)
            upper.append(char(b));
        QStringDecoder decoder("windows-1252");
        if (decoder.isValid()) {
            const QString decoded = decoder(upper);
            if (decoded.size() == upper.size()) {
                for (int i = 0; i < decoded.size(); ++i)
                    map[size_t(0x80 + i)] = decoded.at(i).unicode();
            }
        }
        return map;
    }();
    return table;
}

QString decodeWindows1252(const char* bytes, qsizetype size) {
    const std::array<char16_t, 256>& table = windows1252Characters();
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = QChar(table[static_cast<unsigned char>(bytes[i])]);
    return text;
}

} // namespace vemo
