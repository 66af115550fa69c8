#include "common/inert_text.h"

#include "common/one_line.h"

namespace vemo {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool steers(QChar c) {
    const char16_t u = c.unicode();
    const bool direction = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    return direction || c.category() == QChar::Other_Control ||
           c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

} // namespace

QString inertLine(const QString& text) {
    QString shown = oneLine(text);
    for (QChar& c : shown) {
        if (steers(c))
            c = QChar(kReplacement);
    }
    return shown;
}

QString inertText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text) {
        if (c != QLatin1Char('\n') && c != QLatin1Char('\t') && steers(c))
            c = QChar(kReplacement);
    }
    return text;
}

} // namespace vemo
