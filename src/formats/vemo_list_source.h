#pragma once

#include "formats/day_source.h"
#include "formats/line_reader.h"
#include "formats/text_encoding.h"
#include "formats/vemo_refusal.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QIODevice;

namespace vemo {

// A Vemo list read as a stream of rows: the marker line, the lines up to the separator, one
// row per data line, then the line that ends the list and the date line. Only the line being
// read is held. The first fault found ends the stream as a refusal that names its line.
class VemoListSource final : public DaySource {
public:
    // Opens the file at path.
    explicit VemoListSource(const QString& path);
    // The file's bytes already in memory; name is what the messages call it.
    VemoListSource(const QByteArray& bytes, const QString& name);
    // An open device, read from its position on.
    VemoListSource(QIODevice& device, const QString& name);
    // The same, the source holding the device.
    VemoListSource(std::unique_ptr<QIODevice> device, const QString& name);
    ~VemoListSource() override;
    VemoListSource(const VemoListSource&) = delete;
    VemoListSource& operator=(const VemoListSource&) = delete;

    bool next(DayRow& row) override;
    bool refused() const override { return m_refused; }
    QString refusalMessage() const override { return m_refusal.message(); }
    QString refusalReason() const override { return m_refusal.reasonNamingFile(); }
    qint64 refusalLine() const override { return m_refusal.line; }
    QString date() const override { return m_date; }
    qint64 bytesRead() const override;
    qint64 totalBytes() const override;

    // The refusal with its reason; meaningful once refused() is true.
    const FileRefusal& refusal() const { return m_refusal; }
    // How the file's characters are read; known once next() has been called.
    TextEncoding encoding() const { return m_decoder.encoding(); }

private:
    enum class Stage { Start, List, Done };

    bool refuse(RefusalReason reason, qint64 line, const QString& detail = QString());
    // The next line into m_line; missing is the fault when the file has ended.
    bool nextLine(RefusalReason missing);
    // How the file is written, line 1 and the search for the separator line; the line after
    // it becomes the current line.
    bool begin();
    bool readRow(DayRow& row);
    // The current line has ended the list: the date line follows, and the list must not go
    // on after it.
    bool finishList(qint64 endLine);
    void decodeNumber(QByteArrayView bytes);

    std::unique_ptr<QIODevice> m_owned;
    QIODevice* m_device = nullptr;
    QString m_name;
    std::optional<LineReader> m_reader;
    TextDecoder m_decoder{TextEncoding::Windows1252};
    bool m_checkUtf8 = false; // a file with the UTF-8 mark: every line read must be UTF-8
    QByteArrayView m_line;
    qint64 m_lineNumber = 0;
    Stage m_stage = Stage::Start;
    bool m_refused = false;
    FileRefusal m_refusal;
    QString m_date;
    QString m_number; // the text of a number field, decoded to be read
    qint64 m_rows = 0;
};

} // namespace vemo
