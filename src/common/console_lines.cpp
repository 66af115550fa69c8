#include "common/console_lines.h"

#include "common/inert_text.h"

#include <unistd.h>

namespace vemo {

void printLine(std::FILE* stream, QString text) {
    text = inertText(std::move(text));
    text += QLatin1Char('\n');
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

TerminalPercent::TerminalPercent(const char* label)
    : m_label(label), m_terminal(isatty(fileno(stderr)) == 1) {}

void TerminalPercent::update(qint64 done, qint64 total) {
    if (!m_terminal || total <= 0 || (done < total && !m_throttle.due()))
        return;
    const int percent = int(qMin<qint64>(done, total) * 100 / total);
    if (percent == m_percent)
        return;
    m_percent = percent;
    std::fprintf(stderr, "\r%s : %3d %%", m_label, percent);
    std::fflush(stderr);
}

void TerminalPercent::erase() {
    if (m_percent < 0)
        return;
    std::fprintf(stderr, "\r%*s\r", 40, "");
    std::fflush(stderr);
    m_percent = -1;
}

} // namespace vemo
