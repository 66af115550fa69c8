#include "common/file_names.h"

#include "common/text_rules.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemo {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isEscape(QChar c) {
    return c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF;
}

bool holdsEscape(const QString& name) {
    for (const QChar c : name)
        if (isEscape(c))
            return true;
    return false;
}

// The length of the valid UTF-8 sequence at the start of bytes, 0 when there is none.
qsizetype validSequence(QByteArrayView bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const qsizetype length = lead < 0x80    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC2 ? 2
                                            : 0;
    if (length == 0 || length > bytes.size())
        return 0;
    return bytes.first(length).isValidUtf8() ? length : 0;
}

} // namespace

QString fileNameFromBytes(QByteArrayView bytes) {
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString name;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = validSequence(bytes.sliced(at));
        if (length == 0) {
            name += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
        } else {
            name += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        }
    }
    return name;
}

QByteArray fileNameBytes(const QString& name) {
    if (!holdsEscape(name))
        return QFile::encodeName(name);
    QByteArray bytes;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isEscape(name.at(i)))
            continue;
        bytes += QStringView(name).sliced(from, i - from).toUtf8();
        if (i < name.size())
            bytes += char(name.at(i).unicode() - kEscapeBase);
        from = i + 1;
    }
    return bytes;
}

QString shownFileName(const QString& name) {
    QString shown = name;
    if (holdsEscape(name)) {
        for (QChar& c : shown)
            if (isEscape(c))
                c = nameFromBytes(QByteArray(1, char(c.unicode() - kEscapeBase))).at(0);
    }
    return QDir::toNativeSeparators(shown);
}

FileKind fileKind(const QString& name) {
    struct stat info {};
    if (::stat(fileNameBytes(name).constData(), &info) != 0)
        return FileKind::Missing;
    return S_ISDIR(info.st_mode) ? FileKind::Directory : FileKind::Other;
}

bool openForReading(QFile& file, const QString& name, QString& why) {
    if (!holdsEscape(name)) {
        file.setFileName(name);
        if (file.open(QIODevice::ReadOnly))
            return true;
        why = file.errorString();
        return false;
    }
    const int fd = ::open(fileNameBytes(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = qt_error_string(errno);
        return false;
    }
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    why = file.errorString();
    ::close(fd);
    return false;
}

} // namespace vemo
