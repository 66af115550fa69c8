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
    // Written digit by digit: the import computes one key per line of the day's list.
    QString key(name.size() * 3, Qt::Uninitialized);
    QChar* out = key.data();
    const QChar* in = name.constData();
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t character = in[i].unicode();
        if (in[i].isHighSurrogate() && i + 1 < size && in[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(in[i], in[i + 1]);
            ++i;
        }
        const int code = windows1252Code(character);
        if (code >= 100) {
            *out++ = QChar(u'0' + code / 100);
            *out++ = QChar(u'0' + code / 10 % 10);
        } else if (code >= 10) {
            *out++ = QChar(u'0' + code / 10);
        }
        *out++ = QChar(u'0' + code % 10);
    }
    key.truncate(out - key.constData());
    return key;
}

} // namespace vemo
