#include "common/search_fold.h"

namespace vemo {

QString searchFold(QStringView text) {
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    const QStringView all(decomposed);
    for (qsizetype at = 0; at < all.size();) {
        // Whole code points, so that a mark beyond the BMP is recognised as one.
        char32_t point = all[at].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(point) && at + 1 < all.size() && all[at + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(all[at], all[at + 1]);
            width = 2;
        }
        // Accents are non-spacing marks; spacing ones are letters' vowel signs, kept.
        if (QChar::category(point) != QChar::Mark_NonSpacing)
            folded += all.mid(at, width);
        at += width;
    }
    return folded.toCaseFolded();
}

bool searchMatches(QStringView text, const QString& foldedSearch) {
    if (foldedSearch.isEmpty())
        return true;
    return searchFold(text).contains(foldedSearch);
}

} // namespace vemo
