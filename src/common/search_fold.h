#pragma once

#include <QString>

namespace vemo {

// A text as a search compares it: decomposed (NFD), without its combining marks, case-folded.
// "Dupré" and "DUPRE" both give "dupre", "éloïse" and "ELOISE" both "eloise".
QString searchFold(const QString& text);

} // namespace vemo
