#pragma once

#include "common/progress_throttle.h"

#include <QString>
#include <cstdio>

namespace vemo {

// One message of a headless command on stream, with a line end; a console shows CR LF as a
// plain line end, and nothing of the text steers the terminal (inertText()).
void printLine(std::FILE* stream, QString text);

// A percentage rewritten in place on standard error, after its label ("Lecture du fichier"),
// throttled; only on a terminal, so that a scheduled task's log never fills with it.
class TerminalPercent {
public:
    explicit TerminalPercent(const char* label);
    ~TerminalPercent() { erase(); }
    TerminalPercent(const TerminalPercent&) = delete;
    TerminalPercent& operator=(const TerminalPercent&) = delete;

    bool shown() const { return m_terminal; }
    // done of total; the end (done == total) is always shown.
    void update(qint64 done, qint64 total);
    // The line is wiped before anything else is written.
    void erase();

private:
    const char* m_label;
    bool m_terminal;
    int m_percent = -1;
    ProgressThrottle m_throttle{100};
};

} // namespace vemo
