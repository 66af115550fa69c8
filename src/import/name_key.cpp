#include "import/name_key.h"

#include <QHash>
#include <QStringDecoder>

namespace vemo {

namespace {

constexpr int kQuestionMark = 63;

// Unicode -> Windows-1252 for the characters above 127, taken from the same decoder the daily
// file is read with, so that a name read from a file always gives back its own bytes.
const QHash<char32_t, int>& upperHalf() {
    static const QHash<char32_t, int> table = [] {
        QByteArray bytes;
        for (int b = 0x80; b <= 0xFF; ++b)
            bytes.append(char(b));
        QStringDecoder decoder("windows-1252");
        const QString decoded = decoder(bytes);
        QHash<char32_t, int> map;
        if (decoded.size() == bytes.size()) {
            for (int i = 0; i < decoded.size(); ++i)
                map.insert(decoded.at(i).unicode(), 0x80 + i);
        } else {
            // Without the codec, at least the Latin-1 letters keep their codes.
            for (int b = 0xA0; b <= 0xFF; ++b)
                map.insert(char32_t(b), b);
        }
        return map;
    }();
    return table;
}

} // namespace

int windows1252Code(char32_t character) {
    if (character < 0x80)
        return int(character);
    return upperHalf().value(character, kQuestionMark);
}

QString calcul_ascii(const QString& name) {
    QString key;
    key.reserve(name.size() * 3);
    for (char32_t character : name.toUcs4())
        key += QString::number(windows1252Code(character));
    return key;
}

} // namespace vemo
