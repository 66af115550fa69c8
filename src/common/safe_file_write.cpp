#include "common/safe_file_write.h"

#include "common/file_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemo {

namespace {

constexpr int kNameAttempts = 16;

QString systemReason(int error) {
    QString sentence;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        sentence = QStringLiteral("Le disque est plein : libérez de la place, puis recommencez.");
        break;
    case EACCES:
    case EPERM:
        sentence = QStringLiteral("L'écriture est refusée : le dossier est protégé en écriture.");
        break;
    case EROFS:
        sentence = QStringLiteral("Le disque est en lecture seule.");
        break;
    case ENOENT:
        sentence = QStringLiteral("Le dossier n'existe pas.");
        break;
    case ENOTDIR:
        sentence = QStringLiteral("Une partie du chemin n'est pas un dossier.");
        break;
    case EIO:
        sentence = QStringLiteral("Le disque a refusé une lecture ou une écriture.");
        break;
    case ENAMETOOLONG:
        sentence = QStringLiteral("Le nom du fichier est trop long.");
        break;
    case EFBIG:
        sentence = QStringLiteral("Le fichier dépasse la taille que le disque accepte.");
        break;
    default:
        sentence = QStringLiteral("Le système a refusé l'écriture.");
        break;
    }
    return sentence +
           QStringLiteral("\nErreur système %1 : %2")
               .arg(QString::number(error), QString::fromLocal8Bit(std::strerror(error)));
}

bool fail(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return false;
}

QString notRegularReason(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("C'est un dossier, pas un fichier.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("C'est un périphérique, pas un fichier ordinaire.");
    if (S_ISFIFO(mode))
        return QStringLiteral("C'est un tube (FIFO), pas un fichier ordinaire.");
    if (S_ISSOCK(mode))
        return QStringLiteral("C'est une prise de communication (socket), pas un fichier "
                              "ordinaire.");
    return QStringLiteral("Ce n'est pas un fichier ordinaire.");
}

bool statOf(const QString& path, struct stat* info) {
    return ::stat(QFile::encodeName(path).constData(), info) == 0;
}

// The protected file that path is, by its device and inode or by where its name leads.
const ProtectedFile* protectedFileAt(const QString& path,
                                     const std::vector<ProtectedFile>& protectedFiles) {
    struct stat target {};
    const bool targetExists = statOf(path, &target);
    const QString location = canonicalLocation(path);
    for (const ProtectedFile& file : protectedFiles) {
        struct stat other {};
        if (targetExists && statOf(file.path, &other) && other.st_dev == target.st_dev &&
            other.st_ino == target.st_ino)
            return &file;
        if (canonicalLocation(file.path) == location)
            return &file;
    }
    return nullptr;
}

// Opens a new file of its own beside the target; -1 with errno set when none can be made.
int createBeside(const QString& target, QString* created, mode_t mode) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString name =
            QStringLiteral("%1.%2.partiel")
                .arg(info.fileName(),
                     QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                              QLatin1Char('0')));
        *created = QDir(info.absolutePath()).filePath(name);
        const int fd = ::open(QFile::encodeName(*created).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool closeChecked(int fd) {
    // After an interrupted close the descriptor is gone all the same, and the bytes were
    // synced before it.
    return ::close(fd) == 0 || errno == EINTR;
}

// A renamed file survives a crash only once its directory has reached the disk too. The file
// already has its name by then: a failure here is no reason to report the write as failed.
void syncDirectory(const QString& directory) {
    const int fd =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool writeAllAndSync(int fd, const QByteArray& bytes, QString* why) {
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(why, systemReason(errno));
        }
        if (written == 0)
            return fail(why, systemReason(EIO));
        data += written;
        left -= written;
    }
    // A file system that cannot sync at all still holds what was written.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return fail(why, systemReason(errno));
    return true;
}

bool writeFileSafely(const QString& path, const QByteArray& bytes,
                     const std::vector<ProtectedFile>& protectedFiles, QString* why,
                     bool ownerOnly) {
    if (const ProtectedFile* file = protectedFileAt(path, protectedFiles))
        return fail(why, QStringLiteral("Ce fichier est %1 : rien n'y est écrit.").arg(file->what));

    const QString target = canonicalLocation(path);
    struct stat existing {};
    const bool exists = statOf(target, &existing);
    if (exists && !S_ISREG(existing.st_mode))
        return fail(why, notRegularReason(existing.st_mode));
    if (exists && ::access(QFile::encodeName(target).constData(), W_OK) != 0)
        return fail(why, QStringLiteral("Le fichier est protégé en écriture : il n'a pas été "
                                        "modifié."));
    const QString keptNote =
        exists ? QStringLiteral("\nLe fichier déjà présent n'a pas été modifié.") : QString();

    QString partial;
    const int fd = createBeside(target, &partial, ownerOnly ? 0600 : 0666);
    if (fd < 0)
        return fail(why, systemReason(errno) + keptNote);
    if (ownerOnly) {
        // The umask may only take rights away; a secret's file never gets any back.
        if (::fchmod(fd, 0600) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(QFile::encodeName(partial).constData());
            return fail(why, systemReason(error) + keptNote);
        }
    } else if (exists) {
        // The new file keeps the owner (where the system lets us) and the rights of the old.
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            // Only root may give a file away: it stays the writer's.
        }
        ::fchmod(fd, existing.st_mode & 07777);
    }
    const QByteArray partialName = QFile::encodeName(partial);
    QString reason;
    if (!writeAllAndSync(fd, bytes, &reason)) {
        ::close(fd);
        ::unlink(partialName.constData());
        return fail(why, reason + keptNote);
    }
    if (!closeChecked(fd)) {
        const int error = errno;
        ::unlink(partialName.constData());
        return fail(why, systemReason(error) + keptNote);
    }
    if (::rename(partialName.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(partialName.constData());
        return fail(why, systemReason(error) + keptNote);
    }
    syncDirectory(QFileInfo(target).absolutePath());
    return true;
}

QString notWrittenMessage(const QString& path, const QString& why) {
    return QStringLiteral("Impossible d'écrire le fichier\n%1\n\n%2")
        .arg(QDir::toNativeSeparators(path), why);
}

} // namespace vemo
