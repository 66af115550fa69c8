#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

class QIODevice;

namespace vemo {

// How the characters of a daily file are written.
enum class TextEncoding { Windows1252, Utf8 };

// What the first bytes of a file say about the way it is written.
enum class FileHead {
    Plain,      // nothing against reading it: Windows-1252 or UTF-8 without its mark
    Utf8Mark,   // begins with the UTF-8 byte-order mark
    Utf16,      // UTF-16, with or without its byte-order mark
    LfLineEnds, // its first line ends with a LF alone
};

// Looks at the first bytes of a file (a few hundred are enough; more do no harm).
FileHead inspectHead(QByteArrayView head);

// True when the bytes from the device's position to its end are all valid UTF-8 and hold at
// least one character written on more than one byte; the position is put back afterwards.
// A sequential device (a pipe) cannot be read twice: false.
bool readsAsUtf8(QIODevice& device);

// Turns the bytes of a file into text, one piece at a time.
class TextDecoder {
public:
    explicit TextDecoder(TextEncoding encoding);
    TextEncoding encoding() const { return m_encoding; }

    // Decodes bytes into out, reusing the room out already has. Invalid UTF-8 becomes U+FFFD
    // (a caller that must refuse it checks isValidUtf8() first); a U+FEFF at the start of the
    // bytes is a character, not a mark to drop.
    void decode(QByteArrayView bytes, QString& out);

private:
    TextEncoding m_encoding;
    QStringDecoder m_utf8;
};

} // namespace vemo
