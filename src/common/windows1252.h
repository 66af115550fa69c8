#pragma once

#include <QString>
#include <array>

namespace vemo {

// The character each Windows-1252 byte stands for, taken once from the system's codec. The
// daily file is decoded with it and the name key is computed back through it, so a name read
// from a file always gives the codes of its own bytes.
const std::array<char16_t, 256>& windows1252Characters();

// Decodes bytes written in Windows-1252.
QString decodeWindows1252(const char* bytes, qsizetype size);

} // namespace vemo
