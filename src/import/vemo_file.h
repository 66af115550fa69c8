#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

class QIODevice;

namespace vemo {

// One member of the day's list: the five texts exactly as the line holds them, with the two
// numbers already read from the first two.
struct ListEntry {
    QString pos;
    QString folding;
    QString plieur;
    QString points;
    QString wu;
    qint32 posValue = 0;
    qint32 foldingValue = 0;
    qint64 line = 0; // where it stands in the file, from 1
};

// Everything an import takes from a daily file.
struct DailyList {
    std::vector<ListEntry> entries;
    QString date;
};

enum class RefusalReason {
    CannotOpen,
    ReadError,
    NoMarker,
    NoSeparator,
    NoEndLine,
    NoDateLine,
    MissingSeparators,
    BadPos,
    BadFolding,
    NameTooLong,
    LineTooLong,
    EmptyList,
};

// Why a daily file is not imported, and where.
struct FileRefusal {
    QString file;
    qint64 line = 0; // 0 when the file could not be read at all
    RefusalReason reason = RefusalReason::CannotOpen;
    QString detail; // the text at fault, or what the system said

    // The French text shown to the user.
    QString message() const;
    // The same for a console, where no file was picked from a list: it names the file.
    QString messageNamingFile() const;
};

struct DailyFileResult {
    std::optional<DailyList> list; // set when the file is accepted
    FileRefusal refusal;           // meaningful otherwise

    bool accepted() const { return list.has_value(); }
};

// The limits a daily file must keep.
constexpr qint64 kMaxLineBytes = 1024 * 1024;
constexpr int kMaxNameLength = 100;

inline const QString kMarker = QStringLiteral("FOLDING@HOME");
inline const QString kNotAVemoFile = QStringLiteral(
    "Le fichier sélectionné n'est pas un fichier Vemo.\r\nVeuillez choisir le bon fichier.");

// Reads and checks the whole file (up to its date line) before anything is stored: either
// every entry and the date, or the first fault found.
DailyFileResult readDailyFile(const QString& path);
// The same on an open device; name is what the messages call it.
DailyFileResult readDailyFile(QIODevice& device, const QString& name);
DailyFileResult readDailyBytes(const QByteArray& bytes, const QString& name = QString());

// ---- The reading rules, one by one -------------------------------------------------------

// Cuts bytes into lines: CR LF or a lone CR ends a line, a lone LF stays in the line, the last
// line may lack its end. A UTF-8 byte-order mark at the very start is stepped over.
class LineReader {
public:
    enum class Status { Line, End, TooLong, ReadError };

    explicit LineReader(QIODevice& device, qint64 maxLineBytes = kMaxLineBytes);

    // The next line, without its end. The view stays valid until the next call.
    Status next(QByteArrayView& line);
    // The number of the line last returned (or refused as too long), from 1.
    qint64 lineNumber() const { return m_lineNumber; }
    bool startedWithUtf8Bom() const { return m_utf8; }

private:
    bool fill();

    QIODevice& m_device;
    qint64 m_maxLineBytes;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_skipLf = false; // a CR ended the buffer: a LF right after it belongs to it
    bool m_started = false;
    bool m_utf8 = false;
    qint64 m_lineNumber = 0;
};

// Line 1 holds the marker somewhere, in capitals.
bool hasMarker(QStringView line);
// The line the list follows.
bool isSeparatorLine(QStringView line);
// A line of the list begins with a decimal digit.
bool isDataLine(QStringView line);
// The five fields of a data line: runs of TABs count as one separator, and the fifth field
// runs to the end of the line. Empty when the line has fewer than four separators.
std::optional<QStringList> splitEntry(QStringView line);
// The same without copying: the first four fields as views into the line, and the fifth one
// (which alone may hold a run of TABs to collapse) as text.
bool splitEntry(QStringView line, std::array<QStringView, 4>& first, QString& wu);
// The date line from its third character on.
QString dateFromLine(QStringView line);
// A whole number of 32 bits, blanks around it allowed.
std::optional<qint32> readWholeNumber(QStringView text);

} // namespace vemo
