#pragma once

#include "common/text_rules.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace vemo {

// The reading rules of a Vemo list, one by one. Each rule that decides the role of a line looks
// only at ASCII characters, so it reads the same on the line's bytes, whichever the encoding.

inline const QString kMarker = QStringLiteral("FOLDING@HOME");

// Line 1 holds the marker somewhere, in capitals.
bool hasMarker(QStringView line);
bool hasMarker(QByteArrayView line);
// The line the list follows.
bool isSeparatorLine(QStringView line);
bool isSeparatorLine(QByteArrayView line);
// A line of the list begins with a decimal digit.
bool isDataLine(QStringView line);
bool isDataLine(QByteArrayView line);
// The five fields of a data line: runs of TABs count as one separator, and the fifth field
// runs to the end of the line. Empty when the line has fewer than four separators.
std::optional<QStringList> splitEntry(QStringView line);
// The same without copying: the first four fields as views into the line, and the fifth one
// (which alone may hold a run of TABs to collapse) as text.
bool splitEntry(QStringView line, std::array<QStringView, 4>& first, QString& wu);
// The same on the line's bytes: the first four fields, and the rest of the line as it stands
// (collapseTabRuns() gives the fifth field from it once decoded).
bool splitEntry(QByteArrayView line, std::array<QByteArrayView, 4>& first, QByteArrayView& rest);
// Each run of TABs in the text becomes a single TAB.
void collapseTabRuns(QString& text);
// The date line from its third character on.
QString dateFromLine(QStringView line);
// A whole number of 32 bits, blanks around it allowed.
std::optional<qint32> readWholeNumber(QStringView text);

} // namespace vemo
