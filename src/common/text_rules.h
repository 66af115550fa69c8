#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vemo {

// The text rules every file and every name follows, written once.

// The UTF-8 byte-order mark, as files begin with it.
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
inline constexpr qsizetype kUtf8BomSize = 3;
bool startsWithUtf8Bom(QByteArrayView bytes);
// The bytes without the mark they may begin with.
QByteArrayView withoutUtf8Bom(QByteArrayView bytes);

// The longest name of a member or of a register entry, in characters.
constexpr int kMaxNameLength = 100;

// Characters as the user counts them, and as Discord counts a message's: code points, a pair of
// UTF-16 halves being one.
qsizetype characterCount(QStringView text);
// The longest beginning of the text of at most most characters (as characterCount() counts
// them) that ends between two grapheme clusters: an emoji, a letter and its accents, a flag
// are never cut in two.
QString cutToCharacters(QStringView text, qsizetype most);

// A name read from a file's bytes: UTF-8 when the bytes are valid UTF-8, otherwise each byte
// one character of Windows-1252 (its five unassigned bytes as the control characters of the
// same number), so that two different byte strings never give the same name.
QString nameFromBytes(QByteArrayView bytes);
// The characters nameFromBytes() gives, without building the text.
qsizetype nameCharacterCount(QByteArrayView bytes);

} // namespace vemo
