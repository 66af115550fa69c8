#include "fetch/fetch_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace vemo {

namespace {

// Downloads are the only files this directory holds: each name starts with this.
const QString kPrefix = QStringLiteral("vemo-");

} // namespace

QString fetchCacheDirectory() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        // Not QDir::homePath(): without HOME it gives the root, where nothing of ours goes.
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || QDir::isRelativePath(home))
            return QString();
        base = home + QStringLiteral("/.cache");
    }
    return QDir(base).filePath(QStringLiteral("vemo"));
}

QString noCacheDirectoryText() {
    return QStringLiteral("Impossible de savoir où garder les fichiers téléchargés : ni HOME ni "
                          "XDG_CACHE_HOME ne donnent un dossier (un chemin absolu).\nDéfinissez "
                          "HOME ou XDG_CACHE_HOME.");
}

int removeOldDownloads(const QString& dir, int days, const QDateTime& now) {
    const QDateTime limit = now.addDays(-qint64(days));
    int removed = 0;
    const QFileInfoList files =
        QDir(dir).entryInfoList({kPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (file.lastModified() < limit && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

QString cachedFileName(const QString& url, const QDateTime& fetched) {
    QString name = QUrl(url).fileName();
    // Only letters, digits, dots, dashes and underscores from an address go into a file name.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("fichier"));
    return kPrefix + fetched.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-")) + name;
}

} // namespace vemo
