#pragma once

#include <QString>

namespace vemo {

// The folder name key: the decimal Windows-1252 code of each character of the name, one after
// the other ("Zoé" gives "90111233"). A character that Windows-1252 cannot write counts as
// the question mark (63). Letter case and accents are kept: "Bob" and "bob" differ.
QString calcul_ascii(const QString& name);

// The Windows-1252 code of one character (a code point), or 63 when it has none.
int windows1252Code(char32_t character);

} // namespace vemo
