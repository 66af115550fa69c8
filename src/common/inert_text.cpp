#include "common/inert_text.h"

namespace vemo {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
// As the grids show a line break.
constexpr char16_t kLineBreakMark = u'\u23CE';

bool steers(QChar c) {
    const char16_t u = c.unicode();
    const bool direction = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    return direction || c.category() == QChar::Other_Control ||
           c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

} // namespace

QString inertLine(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            shown += kLineBreakMark;
            // CR LF is one line break.
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            shown += c == QLatin1Char('\t') || !steers(c) ? c : QChar(kReplacement);
        }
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
