#pragma once

#include <QString>

namespace vemo {

// A name as a grid or a list shows it, on one line: a line break (LF, CR or CR LF) becomes
// "⏎" and a TAB "⇥". Only for the screen: the name stored, exported or copied stays exact.
QString oneLine(const QString& text);

} // namespace vemo
