#include "formats/vemo_list_source.h"

#include "common/file_names.h"
#include "formats/vemo_file.h"

#include <QBuffer>
#include <QFile>

namespace vemo {

namespace {
// Enough of the file's start to tell how it is written.
constexpr qint64 kHeadBytes = 4096;
} // namespace

VemoListSource::VemoListSource(const QString& path) : m_name(path) {
    auto file = std::make_unique<QFile>();
    QString why;
    switch (fileKind(path)) {
    case FileKind::Missing:
        why = QStringLiteral("le fichier n'existe pas");
        break;
    case FileKind::Directory:
        why = QStringLiteral("c'est un dossier");
        break;
    case FileKind::Other:
        if (!openForReading(*file, path, why))
            why = QStringLiteral("la lecture est refusée (%1)").arg(why);
        break;
    }
    if (!why.isEmpty()) {
        refuse(RefusalReason::CannotOpen, 0, why);
        m_stage = Stage::Done;
        return;
    }
    m_device = file.get();
    m_owned = std::move(file);
}

VemoListSource::VemoListSource(std::unique_ptr<QIODevice> device, const QString& name)
    : m_owned(std::move(device)), m_device(m_owned.get()), m_name(name) {}

VemoListSource::VemoListSource(const QByteArray& bytes, const QString& name) : m_name(name) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    m_device = buffer.get();
    m_owned = std::move(buffer);
}

VemoListSource::VemoListSource(QIODevice& device, const QString& name)
    : m_device(&device), m_name(name) {}

VemoListSource::~VemoListSource() = default;

qint64 VemoListSource::bytesRead() const {
    return m_reader ? m_reader->bytesConsumed() : 0;
}

qint64 VemoListSource::totalBytes() const {
    return m_device && !m_device->isSequential() ? m_device->size() : 0;
}

bool VemoListSource::refuse(RefusalReason reason, qint64 line, const QString& detail) {
    m_refusal = FileRefusal{m_name, line, reason, detail};
    m_refused = true;
    m_stage = Stage::Done;
    return false;
}

bool VemoListSource::nextLine(RefusalReason missing) {
    switch (m_reader->next(m_line)) {
    case LineReader::Status::Line:
        m_lineNumber = m_reader->lineNumber();
        if (m_checkUtf8 && !m_line.isValidUtf8())
            return refuse(RefusalReason::InvalidUtf8, m_lineNumber);
        return true;
    case LineReader::Status::End:
        return refuse(missing, m_reader->lineNumber() + 1);
    case LineReader::Status::TooLong:
        return refuse(RefusalReason::LineTooLong, m_reader->lineNumber());
    case LineReader::Status::ReadError:
        break;
    }
    return refuse(RefusalReason::ReadError, m_reader->lineNumber() + 1, m_device->errorString());
}

bool VemoListSource::begin() {
    switch (inspectHead(m_device->peek(kHeadBytes))) {
    case FileHead::Utf16:
        return refuse(RefusalReason::Utf16, 1);
    case FileHead::LfLineEnds:
        return refuse(RefusalReason::LfLineEnds, 1);
    case FileHead::Utf8Mark:
        m_decoder = TextDecoder(TextEncoding::Utf8);
        m_checkUtf8 = true;
        break;
    case FileHead::Plain:
        // Without the mark, UTF-8 is known only from the whole file: a first pass over its
        // bytes, which holds no more than one piece of it at a time.
        if (readsAsUtf8(*m_device))
            m_decoder = TextDecoder(TextEncoding::Utf8);
        break;
    }
    m_reader.emplace(*m_device);

    if (!nextLine(RefusalReason::NoMarker))
        return false;
    if (!hasMarker(m_line))
        return refuse(RefusalReason::NoMarker, m_lineNumber);
    // The list is searched from the top again: a line 1 that begins with "---" is the
    // separator, and the line read after it is line 1 once more.
    if (isSeparatorLine(m_line))
        return true;
    do {
        if (!nextLine(RefusalReason::NoSeparator))
            return false;
    } while (!isSeparatorLine(m_line));
    return nextLine(RefusalReason::NoEndLine);
}

bool VemoListSource::next(DayRow& row) {
    switch (m_stage) {
    case Stage::Done:
        return false;
    case Stage::Start:
        if (!begin())
            return false;
        m_stage = Stage::List;
        break;
    case Stage::List:
        if (!nextLine(RefusalReason::NoEndLine))
            return false;
        break;
    }
    if (isDataLine(m_line)) {
        if (!readRow(row))
            return false;
        ++m_rows;
        return true;
    }
    if (m_rows == 0)
        return refuse(RefusalReason::EmptyList, m_lineNumber);
    finishList(m_lineNumber);
    m_stage = Stage::Done;
    return false;
}

void VemoListSource::decodeNumber(QByteArrayView bytes) {
    m_decoder.decode(bytes, m_number);
}

bool VemoListSource::readRow(DayRow& row) {
    const qint64 line = m_lineNumber;
    if (m_line.contains('\0'))
        return refuse(RefusalReason::NulCharacter, line);
    std::array<QByteArrayView, 4> fields;
    QByteArrayView rest;
    if (!splitEntry(m_line, fields, rest))
        return refuse(RefusalReason::MissingSeparators, line);

    decodeNumber(fields[0]);
    const std::optional<qint32> pos = readWholeNumber(m_number);
    if (!pos)
        return refuse(RefusalReason::BadPos, line, m_number);
    decodeNumber(fields[1]);
    const std::optional<qint32> folding = readWholeNumber(m_number);
    if (!folding)
        return refuse(RefusalReason::BadFolding, line, m_number);
    m_decoder.decode(fields[2], row.plieur);
    if (characterCount(row.plieur) > kMaxNameLength)
        return refuse(RefusalReason::NameTooLong, line, row.plieur);
    // A lone LF where a line should have ended glues the next member onto this one's WU.
    if (rest.contains('\n'))
        return refuse(RefusalReason::LfInWu, line);
    m_decoder.decode(fields[3], row.points);
    m_decoder.decode(rest, row.wu);
    collapseTabRuns(row.wu);
    row.pos = *pos;
    row.folding = *folding;
    row.line = line;
    return true;
}

bool VemoListSource::finishList(qint64 endLine) {
    if (!nextLine(RefusalReason::NoDateLine))
        return false;
    const QString cutAt = QString::number(endLine);
    // A member's line taken for the date: a blank or odd line has cut the list short.
    if (m_line.contains('\t'))
        return refuse(RefusalReason::DateLineHoldsTab, m_lineNumber, cutAt);
    QString text;
    m_decoder.decode(m_line, text);
    m_date = dateFromLine(text);
    // Nothing after the date line is read, but for a glance at the line after it: when that
    // one is a member's line, the list has been cut short and goes on below.
    const int following = m_reader->peekNextByte();
    if (following < '0' || following > '9')
        return true;
    QByteArrayView next;
    if (m_reader->next(next) == LineReader::Status::Line && next.contains('\t'))
        return refuse(RefusalReason::ListGoesOnAfterDate, m_lineNumber + 1, cutAt);
    return true;
}

} // namespace vemo
