#pragma once

#include <QString>

namespace vemo {

// The one rule of every text line the program prints or writes as text (console, alerts,
// reports), so that a name or a server's text shows only itself: a character that would steer
// a terminal, cut a line or turn the text around it (C0 and C1 control characters, DEL, line
// and paragraph separators, bidirectional embeddings, overrides and isolates U+202A–U+202E and
// U+2066–U+2069) shows as U+FFFD. The CSV and JSON exports stay exact.

// One piece of user text placed in a line (a name, a file name, a server's reason): line breaks
// as the grids show them ("⏎"), TABs as they are, every other such character as U+FFFD.
QString inertLine(const QString& text);

// A whole message or file as written: its own line ends (LF, CR LF as LF) and TABs stay, every
// other such character (a lone CR too) shows as U+FFFD.
QString inertText(QString text);

} // namespace vemo
