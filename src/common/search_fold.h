#pragma once

#include <QString>
#include <QStringView>

namespace vemo {

// The text a search box compares, letter case and accents aside: decomposed (Unicode NFD),
// its combining marks dropped, then case-folded. "Dupré", "DUPRE" and "dupre" fold alike, as
// do "éloïse" and "ELOISE". Every search box of the program folds through here.
QString searchFold(QStringView text);

// Whether text holds the search, both folded as above; an empty search matches everything.
// foldedSearch is searchFold() of what was typed, worked out once for many texts.
bool searchMatches(QStringView text, const QString& foldedSearch);

} // namespace vemo
