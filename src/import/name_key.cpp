#include "import/name_key.h"

#include "import/windows1252.h"

#include <QHash>

namespace vemo {

namespace {

constexpr int kQuestionMark = 63;

// Unicode -> Windows-1252 for the characters above 127.
const QHash<char32_t, int>& upperHalf() {
    static const QHash<char32_t, int> table = [] {
        const std::array<char16_t, 256>& characters = windows1252Characters();
        QHash<char32_t, int> map;
        for (int b = 0x80; b <= 0xFF; ++b)
            map.insert(char32_t(characters[size_t(b)]), b);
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
