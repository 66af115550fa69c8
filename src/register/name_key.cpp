#include "register/name_key.h"

#include "common/windows1252.h"

#include <QHash>

namespace vemo {

namespace {

constexpr int kQuestionMark = 63;
constexpr int kNoCode = -1;
constexpr int kCodePointDigits = 7;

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

int codeOrNone(char32_t character) {
    if (character < 0x80)
        return int(character);
    return upperHalf().value(character, kNoCode);
}

// Calls visit for each code point of text; a surrogate without its other half stands alone.
template <typename Visit> void forEachCodePoint(const QString& text, Visit visit) {
    const QChar* in = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t character = in[i].unicode();
        if (in[i].isHighSurrogate() && i + 1 < size && in[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(in[i], in[i + 1]);
            ++i;
        }
        visit(character);
    }
}

// Writes the decimal digits of value, at least minDigits of them.
QChar* writeDecimal(QChar* out, uint value, int minDigits) {
    QChar digits[10];
    int count = 0;
    do {
        digits[count++] = QChar(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count < minDigits)
        digits[count++] = QChar(u'0');
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

} // namespace

int windows1252Code(char32_t character) {
    const int code = codeOrNone(character);
    return code == kNoCode ? kQuestionMark : code;
}

QString calcul_ascii(const QString& name) {
    const QString composed = name.normalized(QString::NormalizationForm_C);
    // Written digit by digit: the import computes one key per line of the day's list. A UTF-16
    // unit gives at most 1 + 7 digits.
    QString key(composed.size() * (1 + kCodePointDigits), Qt::Uninitialized);
    QChar* out = key.data();
    forEachCodePoint(composed, [&out](char32_t character) {
        const int code = codeOrNone(character);
        if (code != kNoCode) {
            out = writeDecimal(out, uint(code), 1);
        } else {
            *out++ = QChar(u'0');
            out = writeDecimal(out, uint(character), kCodePointDigits);
        }
    });
    key.truncate(out - key.constData());
    return key;
}

bool isLegacyNameKey(const QString& name, const QString& key) {
    QString byCodePoint;
    byCodePoint.reserve(name.size() * 3);
    forEachCodePoint(name, [&byCodePoint](char32_t character) {
        byCodePoint += QString::number(windows1252Code(character));
    });
    if (key == byCodePoint)
        return true;
    QString byUnit;
    byUnit.reserve(name.size() * 3);
    for (const QChar unit : name)
        byUnit += QString::number(windows1252Code(unit.unicode()));
    return key == byUnit;
}

bool keyRuleChanged(const QString& name) {
    bool changed = false;
    forEachCodePoint(name, [&changed](char32_t character) {
        if (codeOrNone(character) == kNoCode)
            changed = true;
    });
    return changed;
}

} // namespace vemo
