#include "common/one_line.h"

#include <algorithm>

namespace vemo {

namespace {
constexpr char16_t kLineBreakMark = u'\u23CE';
constexpr char16_t kTabMark = u'\u21E5';
} // namespace

QString oneLine(const QString& text) {
    const auto special = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
    };
    if (std::none_of(text.begin(), text.end(), special))
        return text;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\t')) {
            shown += kTabMark;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            shown += kLineBreakMark;
            // CR LF is one line break.
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace vemo
