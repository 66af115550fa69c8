#include "import/vemo_file.h"

#include "common/whole_number.h"
#include "import/windows1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

namespace vemo {

namespace {

constexpr qint64 kChunkBytes = 256 * 1024;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr QChar kTab = u'\t';
// The text at fault is quoted in the message, cut to a readable length.
constexpr int kQuotedLength = 40;

QString quoted(const QString& text) {
    if (text.size() <= kQuotedLength)
        return QStringLiteral("« %1 »").arg(text);
    return QStringLiteral("« %1… »").arg(text.left(kQuotedLength));
}

qsizetype characterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isHighSurrogate() && i + 1 < text.size() &&
              text.at(i + 1).isLowSurrogate()))
            ++count;
    }
    return count;
}

// What is wrong, in the words of the message's "Ligne N : ..." line.
QString reasonText(const FileRefusal& refusal) {
    switch (refusal.reason) {
    case RefusalReason::NoSeparator:
        return QStringLiteral("le fichier se termine sans la ligne de tirets (« --- ») qui "
                              "annonce la liste");
    case RefusalReason::NoEndLine:
        return QStringLiteral("le fichier se termine au milieu de la liste, sans la ligne qui "
                              "la clôt ni la ligne de la date");
    case RefusalReason::NoDateLine:
        return QStringLiteral("le fichier se termine sans la ligne de la date, attendue après "
                              "la fin de la liste");
    case RefusalReason::MissingSeparators:
        return QStringLiteral("il manque des tabulations : une ligne de la liste a cinq champs "
                              "(position, folding, plieur, points, WU)");
    case RefusalReason::BadPos:
        return QStringLiteral("la position %1 n'est pas un nombre entier (32 bits)")
            .arg(quoted(refusal.detail));
    case RefusalReason::BadFolding:
        return QStringLiteral("le folding %1 n'est pas un nombre entier (32 bits)")
            .arg(quoted(refusal.detail));
    case RefusalReason::NameTooLong:
        return QStringLiteral("le nom du plieur %1 a %2 caractères (%3 au plus)")
            .arg(quoted(refusal.detail))
            .arg(characterCount(refusal.detail))
            .arg(kMaxNameLength);
    case RefusalReason::LineTooLong:
        return QStringLiteral("la ligne dépasse %1 octets").arg(kMaxLineBytes);
    case RefusalReason::EmptyList:
        return QStringLiteral("la liste du jour est vide (la ligne qui suit la ligne de tirets "
                              "ne commence pas par un chiffre)");
    case RefusalReason::CannotOpen:
    case RefusalReason::ReadError:
    case RefusalReason::NoMarker:
        break;
    }
    return refusal.detail;
}

// Reads the roles of the lines in file order and keeps the first fault.
class DailyFileParser {
public:
    DailyFileParser(QIODevice& device, const QString& name) : m_reader(device), m_name(name) {}

    DailyFileResult run() {
        DailyFileResult result;
        DailyList list;
        if (parse(list))
            result.list = std::move(list);
        else
            result.refusal = m_refusal;
        return result;
    }

private:
    struct Line {
        QString text;
        qint64 number = 0;
    };

    bool refuse(RefusalReason reason, qint64 line, const QString& detail = QString()) {
        m_refusal = FileRefusal{m_name, line, reason, detail};
        return false;
    }

    // The next line decoded, or the fault that stops the reading. missing is the fault when
    // the file has ended.
    bool nextLine(Line& line, RefusalReason missing) {
        QByteArrayView bytes;
        switch (m_reader.next(bytes)) {
        case LineReader::Status::Line:
            line.number = m_reader.lineNumber();
            line.text = m_reader.startedWithUtf8Bom()
                            ? QString::fromUtf8(bytes)
                            : decodeWindows1252(bytes.data(), bytes.size());
            return true;
        case LineReader::Status::End:
            return refuse(missing, m_reader.lineNumber() + 1);
        case LineReader::Status::TooLong:
            return refuse(RefusalReason::LineTooLong, m_reader.lineNumber());
        case LineReader::Status::ReadError:
            break;
        }
        return refuse(RefusalReason::ReadError, m_reader.lineNumber() + 1);
    }

    bool parse(DailyList& list) {
        Line first;
        if (!nextLine(first, RefusalReason::NoMarker))
            return false;
        if (!hasMarker(first.text))
            return refuse(RefusalReason::NoMarker, first.number);

        // The list is searched from the top again: a line 1 that begins with "---" is the
        // separator, and the line read after it is line 1 once more.
        Line current;
        if (isSeparatorLine(first.text)) {
            current = first;
        } else {
            Line line;
            do {
                if (!nextLine(line, RefusalReason::NoSeparator))
                    return false;
            } while (!isSeparatorLine(line.text));
            if (!nextLine(current, RefusalReason::NoEndLine))
                return false;
        }

        while (isDataLine(current.text)) {
            if (!addEntry(current, list))
                return false;
            if (!nextLine(current, RefusalReason::NoEndLine))
                return false;
        }
        if (list.entries.empty())
            return refuse(RefusalReason::EmptyList, current.number);

        Line dateLine;
        if (!nextLine(dateLine, RefusalReason::NoDateLine))
            return false;
        list.date = dateFromLine(dateLine.text);
        return true;
    }

    bool addEntry(const Line& line, DailyList& list) {
        std::array<QStringView, 4> fields;
        ListEntry entry;
        if (!splitEntry(line.text, fields, entry.wu))
            return refuse(RefusalReason::MissingSeparators, line.number);
        entry.pos = fields[0].toString();
        entry.folding = fields[1].toString();
        entry.plieur = fields[2].toString();
        entry.points = fields[3].toString();
        entry.line = line.number;
        const std::optional<qint32> pos = readWholeNumber(entry.pos);
        if (!pos)
            return refuse(RefusalReason::BadPos, line.number, entry.pos);
        const std::optional<qint32> folding = readWholeNumber(entry.folding);
        if (!folding)
            return refuse(RefusalReason::BadFolding, line.number, entry.folding);
        if (characterCount(entry.plieur) > kMaxNameLength)
            return refuse(RefusalReason::NameTooLong, line.number, entry.plieur);
        entry.posValue = *pos;
        entry.foldingValue = *folding;
        list.entries.push_back(std::move(entry));
        return true;
    }

    LineReader m_reader;
    QString m_name;
    FileRefusal m_refusal;
};

} // namespace

// ---- FileRefusal -------------------------------------------------------------------------

QString FileRefusal::messageNamingFile() const {
    if (reason != RefusalReason::NoMarker)
        return message();
    return QStringLiteral("Le fichier « %1 » n'est pas un fichier Vemo : sa première ligne ne "
                          "porte pas la mention %2.\nLa base de données n'a pas été modifiée.")
        .arg(QDir::toNativeSeparators(file), kMarker);
}

QString FileRefusal::message() const {
    const QString shownName = QDir::toNativeSeparators(file);
    switch (reason) {
    case RefusalReason::NoMarker:
        return kNotAVemoFile;
    case RefusalReason::CannotOpen:
        return QStringLiteral("Impossible d'ouvrir le fichier « %1 » : %2.\n"
                              "La base de données n'a pas été modifiée.")
            .arg(shownName, detail);
    case RefusalReason::ReadError:
        return QStringLiteral("Le fichier « %1 » n'a pas pu être lu jusqu'au bout (ligne %2) : "
                              "%3.\nLa base de données n'a pas été modifiée.")
            .arg(shownName)
            .arg(line)
            .arg(detail);
    default:
        break;
    }
    return QStringLiteral("Le fichier « %1 » n'a pas été importé.\nLigne %2 : %3.\n"
                          "La base de données n'a pas été modifiée.")
        .arg(shownName)
        .arg(line)
        .arg(reasonText(*this));
}

// ---- Reading a whole file ----------------------------------------------------------------

DailyFileResult readDailyFile(const QString& path) {
    QFile file(path);
    const QFileInfo info(path);
    QString why;
    if (!info.exists())
        why = QStringLiteral("le fichier n'existe pas");
    else if (info.isDir())
        why = QStringLiteral("c'est un dossier");
    else if (!file.open(QIODevice::ReadOnly))
        why = QStringLiteral("la lecture est refusée (%1)").arg(file.errorString());
    if (!why.isEmpty()) {
        DailyFileResult result;
        result.refusal = FileRefusal{path, 0, RefusalReason::CannotOpen, why};
        return result;
    }
    DailyFileResult result = readDailyFile(file, path);
    if (!result.accepted() && result.refusal.reason == RefusalReason::ReadError)
        result.refusal.detail = file.errorString();
    return result;
}

DailyFileResult readDailyFile(QIODevice& device, const QString& name) {
    return DailyFileParser(device, name).run();
}

DailyFileResult readDailyBytes(const QByteArray& bytes, const QString& name) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readDailyFile(buffer, name);
}

// ---- LineReader --------------------------------------------------------------------------

LineReader::LineReader(QIODevice& device, qint64 maxLineBytes)
    : m_device(device), m_maxLineBytes(maxLineBytes) {}

bool LineReader::fill() {
    if (m_atEnd)
        return false;
    // Keep only what has not been returned yet.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + kChunkBytes);
    const qint64 got = m_device.read(m_buffer.data() + kept, kChunkBytes);
    m_buffer.resize(kept + qMax<qint64>(got, 0));
    if (got <= 0) {
        m_atEnd = true;
        m_failed = got < 0;
        return false;
    }
    return true;
}

LineReader::Status LineReader::next(QByteArrayView& line) {
    line = QByteArrayView();
    if (!m_started) {
        m_started = true;
        while (m_buffer.size() < 3 && fill()) {
        }
        if (m_buffer.startsWith("\xEF\xBB\xBF")) {
            m_utf8 = true;
            m_pos = 3;
        }
    }
    if (m_skipLf) {
        // The CR that ended the previous line was the last byte read so far.
        if (m_pos >= m_buffer.size())
            fill();
        if (m_pos < m_buffer.size() && m_buffer.at(m_pos) == kLf)
            ++m_pos;
        m_skipLf = false;
    }
    qsizetype scanFrom = m_pos;
    while (true) {
        const qsizetype cr = m_buffer.indexOf(kCr, scanFrom);
        if (cr >= 0) {
            ++m_lineNumber;
            if (cr - m_pos > m_maxLineBytes)
                return Status::TooLong;
            line = QByteArrayView(m_buffer.constData() + m_pos, cr - m_pos);
            m_pos = cr + 1;
            if (m_pos < m_buffer.size()) {
                if (m_buffer.at(m_pos) == kLf)
                    ++m_pos;
            } else {
                m_skipLf = true;
            }
            return Status::Line;
        }
        const qsizetype scanned = m_buffer.size() - m_pos;
        if (scanned > m_maxLineBytes) {
            ++m_lineNumber;
            return Status::TooLong;
        }
        if (!fill()) {
            if (m_failed)
                return Status::ReadError;
            if (scanned == 0)
                return Status::End;
            // The last line, without its end.
            line = QByteArrayView(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
            m_pos = m_buffer.size();
            ++m_lineNumber;
            return Status::Line;
        }
        scanFrom = m_pos + scanned;
    }
}

// ---- The rules ---------------------------------------------------------------------------

bool hasMarker(QStringView line) {
    return line.contains(kMarker, Qt::CaseSensitive);
}

bool isSeparatorLine(QStringView line) {
    return line.startsWith(u"---");
}

bool isDataLine(QStringView line) {
    return !line.isEmpty() && line.front() >= u'0' && line.front() <= u'9';
}

bool splitEntry(QStringView line, std::array<QStringView, 4>& first, QString& wu) {
    // A run of TABs is one separator: each of the first four fields ends at a TAB, and the
    // whole run after it is stepped over.
    qsizetype start = 0;
    for (QStringView& field : first) {
        const qsizetype tab = line.indexOf(kTab, start);
        if (tab < 0)
            return false;
        field = line.mid(start, tab - start);
        start = tab + 1;
        while (start < line.size() && line.at(start) == kTab)
            ++start;
    }
    const QStringView rest = line.mid(start);
    if (!rest.contains(u"\t\t")) {
        wu = rest.toString();
        return true;
    }
    wu.clear();
    wu.reserve(rest.size());
    for (const QChar c : rest) {
        if (c == kTab && !wu.isEmpty() && wu.back() == kTab)
            continue;
        wu.append(c);
    }
    return true;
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
