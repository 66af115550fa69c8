#include "store/default_database.h"

#include "store/database.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <unistd.h>

namespace vemo {

namespace {

QString cannotCreate(const QString& templatePath, const QString& target, const QString& why) {
    return QStringLiteral(
               "Impossible de créer la base de données\n%1\nà partir du modèle\n%2\n\n%3")
        .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(templatePath), why);
}

// What is wrong with the template, in French; empty when it is a whole vemo base.
QString templateProblem(const QString& templatePath) {
    try {
        Database::checkTemplate(templatePath);
    } catch (const StoreError& error) {
        const QString why = error.context() == QLatin1String("missing") ? QStringLiteral("absent")
                            : error.context() == QLatin1String("empty")
                                ? QStringLiteral("vide")
                                : QStringLiteral("incomplet ou n'est pas une base de vemo (%1)")
                                      .arg(error.describe());
        return QStringLiteral("Le modèle livré par le paquet vemo est %1.\nRéinstallez le paquet "
                              "vemo (apt install --reinstall vemo).")
            .arg(why);
    }
    return QString();
}

// A base an earlier version left half-copied: no database, no bigger than the template, and
// never opened for writing (no journal beside it).
bool looksLikeCutCopy(const QString& target, const QString& templatePath) {
    const QFileInfo info(target);
    if (!info.isFile() || info.size() > QFileInfo(templatePath).size())
        return false;
    for (const char* companion : {"-journal", "-wal"})
        if (QFileInfo::exists(target + QLatin1String(companion)))
            return false;
    try {
        Database::checkTemplate(target);
    } catch (const StoreError&) {
        return true;
    }
    return false;
}

// The user's data directory as the XDG rules give it: $XDG_DATA_HOME when it is an absolute
// path, else ~/.local/share; empty when neither is known.
QString dataDirectory() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return QString();
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
}

} // namespace

DefaultDatabase::DefaultDatabase(const QString& programDir) {
    const QString shipped =
        QDir::cleanPath(programDir + QStringLiteral("/../share/vemo/") + kFileName);
    if (!QFileInfo(shipped).exists()) {
        m_path = QDir(programDir).filePath(kFileName);
        return;
    }
    m_templatePath = shipped;
    // The data directory alone, without the organisation or program name Qt would add.
    const QString data = dataDirectory();
    if (!data.isEmpty())
        m_path = data + QStringLiteral("/vemo/") + kFileName;
}

QString DefaultDatabase::prepare() const {
    if (!installed())
        return QString();
    if (m_path.isEmpty())
        return QStringLiteral("Impossible de savoir où garder la base de données : ni HOME ni "
                              "XDG_DATA_HOME ne donnent un dossier (un chemin absolu).\n"
                              "Définissez HOME, ou ouvrez une base avec --db FICHIER.");
    return copyTemplateDatabase(m_templatePath, m_path);
}

QString copyTemplateDatabase(const QString& templatePath, const QString& target) {
    const QFileInfo info(target);
    if (info.exists()) {
        if (looksLikeCutCopy(target, templatePath))
            return QStringLiteral("La base de données\n%1\nest une copie inachevée du modèle "
                                  "livré par le paquet vemo (%2) : elle ne contient rien "
                                  "d'autre.\nSupprimez ce fichier, puis relancez vemo, qui la "
                                  "refera.")
                .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(templatePath));
        return QString();
    }
    // Checked first: a missing, empty, cut or foreign template leaves no base behind.
    if (const QString problem = templateProblem(templatePath); !problem.isEmpty())
        return cannotCreate(templatePath, target, problem);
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
