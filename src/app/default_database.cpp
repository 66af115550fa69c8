#include "app/default_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <unistd.h>

namespace vemo {

namespace {

QString cannotCreate(const QString& templatePath, const QString& target, const QString& why) {
    return QStringLiteral(
               "Impossible de créer la base de données\n%1\nà partir du modèle\n%2\n\n%3")
        .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(templatePath), why);
}

} // namespace

DefaultDatabase::DefaultDatabase(const QString& programDir) {
    const QString shipped =
        QDir::cleanPath(programDir + QStringLiteral("/../share/vemo/") + kFileName);
    if (!QFileInfo(shipped).isFile()) {
        m_path = QDir(programDir).filePath(kFileName);
        return;
    }
    m_templatePath = shipped;
    // The data directory alone, without the organisation or program name Qt would add.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    m_path = data + QStringLiteral("/vemo/") + kFileName;
}

QString DefaultDatabase::prepare() const {
    if (!installed())
        return QString();
    return copyTemplateDatabase(m_templatePath, m_path);
}

QString copyTemplateDatabase(const QString& templatePath, const QString& target) {
    const QFileInfo info(target);
    if (info.exists())
        return QString();
    const QString dir = info.absolutePath();
    if (!QDir().mkpath(dir))
        return cannotCreate(templatePath, target,
                            QStringLiteral("Le dossier %1 ne peut pas être créé.")
                                .arg(QDir::toNativeSeparators(dir)));
    QFile source(templatePath);
    if (!source.open(QIODevice::ReadOnly))
        return cannotCreate(
            templatePath, target,
            QStringLiteral("Le modèle ne peut pas être lu : %1").arg(source.errorString()));

    // Written aside and renamed: a copy cut short by a full disk or a killed program never
    // passes for the user's base.
    QTemporaryFile aside(QDir(dir).filePath(info.fileName() + QStringLiteral(".XXXXXX")));
    aside.setAutoRemove(false);
    if (!aside.open())
        return cannotCreate(templatePath, target,
                            QStringLiteral("L'écriture dans le dossier %1 est refusée : %2")
                                .arg(QDir::toNativeSeparators(dir), aside.errorString()));
    const QString asidePath = aside.fileName();
    auto fail = [&](const QString& why) {
        aside.close();
        QFile::remove(asidePath);
        return cannotCreate(templatePath, target, why);
    };
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return fail(
                QStringLiteral("Le modèle ne peut pas être lu : %1").arg(source.errorString()));
        if (aside.write(chunk) != chunk.size())
            return fail(
                QStringLiteral("L'écriture de la copie a échoué : %1").arg(aside.errorString()));
    }
    if (!aside.flush() || ::fsync(aside.handle()) != 0)
        return fail(
            QStringLiteral("L'écriture de la copie a échoué : %1").arg(aside.errorString()));
    aside.close();

    // Rename never replaces an existing file: a base made meanwhile by another vemo wins.
    if (!QFile::rename(asidePath, target)) {
        QFile::remove(asidePath);
        if (QFileInfo::exists(target))
            return QString();
        return cannotCreate(
            templatePath, target,
            QStringLiteral("La copie ne peut pas prendre son nom dans le dossier %1.")
                .arg(QDir::toNativeSeparators(dir)));
    }
    return QString();
}

} // namespace vemo
