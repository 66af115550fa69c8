#include "formats/vemo_file.h"

#include "common/whole_number.h"

namespace vemo {

namespace {

constexpr QChar kTab = u'\t';

// The first four fields of a data line, each up to its TAB, with the run of TABs after it
// stepped over; rest is what follows the fourth run.
template <typename View, typename Char>
bool splitFirstFields(View line, Char tab, std::array<View, 4>& first, View& rest) {
    qsizetype start = 0;
    for (View& field : first) {
        const qsizetype found = line.indexOf(tab, start);
        if (found < 0)
            return false;
        field = line.sliced(start, found - start);
        start = found + 1;
        while (start < line.size() && line.at(start) == tab)
            ++start;
    }
    rest = line.sliced(start);
    return true;
}

} // namespace

bool hasMarker(QStringView line) {
    return line.contains(kMarker, Qt::CaseSensitive);
}

bool hasMarker(QByteArrayView line) {
    return line.contains("FOLDING@HOME");
}

bool isSeparatorLine(QStringView line) {
    return line.startsWith(u"---");
}

bool isSeparatorLine(QByteArrayView line) {
    return line.startsWith("---");
}

bool isDataLine(QStringView line) {
    return !line.isEmpty() && line.front() >= u'0' && line.front() <= u'9';
}

bool isDataLine(QByteArrayView line) {
    return !line.isEmpty() && line.front() >= '0' && line.front() <= '9';
}

bool splitEntry(QStringView line, std::array<QStringView, 4>& first, QString& wu) {
    // A run of TABs is one separator: each of the first four fields ends at a TAB, and the
    // whole run after it is stepped over.
    QStringView rest;
    if (!splitFirstFields(line, kTab, first, rest))
        return false;
    wu = rest.toString();
    collapseTabRuns(wu);
    return true;
}

bool splitEntry(QByteArrayView line, std::array<QByteArrayView, 4>& first, QByteArrayView& rest) {
    return splitFirstFields(line, '\t', first, rest);
}

void collapseTabRuns(QString& text) {
    qsizetype run = text.indexOf(u"\t\t");
    if (run < 0)
        return;
    QChar* data = text.data();
    qsizetype out = run + 1;
    for (qsizetype in = run + 1; in < text.size(); ++in) {
        if (data[in] == kTab && data[out - 1] == kTab)
            continue;
        data[out++] = data[in];
    }
    text.truncate(out);
}

std::optional<QStringList> splitEntry(QStringView line) {
    std::array<QStringView, 4> first;
    QString wu;
    if (!splitEntry(line, first, wu))
        return std::nullopt;
    QStringList fields;
    for (const QStringView field : first)
        fields << field.toString();
    fields << wu;
    return fields;
}

QString dateFromLine(QStringView line) {
    // Two characters, not two UTF-16 units: a character outside the BMP (a UTF-8 file can hold
    // one) is not cut in half.
    qsizetype start = 0;
    for (int dropped = 0; dropped < 2 && start < line.size(); ++dropped)
        start += (line.at(start).isHighSurrogate() && start + 1 < line.size() &&
                  line.at(start + 1).isLowSurrogate())
                     ? 2
                     : 1;
    return start < line.size() ? line.mid(start).toString() : QString();
}

std::optional<qint32> readWholeNumber(QStringView text) {
    return parseWholeNumber(text, Blanks::Spaces);
}

} // namespace vemo
