/*
 * Reads and writes the small INI file that holds the webhook, the token, the chat id and the
 * choice of content. Reading goes from the file's rights to its lines, and take() files each key
 * under its setting; the first refusal stops it and leaves the settings returned at their
 * defaults. Only the content value is checked here, the addresses and ids being left to
 * postTarget(). The parser and the text written by writePublicationSettings() must agree on
 * section and key names.
 */
#include "publish/publication_settings.h"

#include "common/safe_file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vemo {

namespace {

QString contentRefusal(const QString& path, const QString& value) {
    return QStringLiteral("Contenu « %1 » inconnu dans %2 : rapport, alertes ou tout est "
                          "attendu.")
        .arg(value, QDir::toNativeSeparators(path));
}

// A value as the file holds it: quotes around it (as QSettings writes them) taken off.
QString valueOf(const QString& raw) {
    QString value = raw.trimmed();
    // A lone quote is shorter than a pair and stays as it is; a value of two quotes becomes empty.
    // Nothing inside the quotes is unescaped.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

// The file's rights: empty when only its owner may read and change it.
QString rightsRefusal(const QString& path, const struct stat& info) {
    // The mask keeps the group's and the others' bits: 0600 leaves 0 and passes, 0644 leaves 044
    // and is refused, and so is a file the group may only execute.
    if ((info.st_mode & 077) == 0)
        return QString();
    const QString shown = QDir::toNativeSeparators(path);
    return QStringLiteral("Le fichier %1 peut être lu ou modifié par d'autres que vous : vemo ne "
                          "s'en sert pas. Faites « chmod 600 %1 », ou enregistrez de nouveau "
                          "la publication dans les paramètres.")
        .arg(shown);
}

// One key of one section, or a refusal.
QString take(const QString& path, const QString& section, const QString& key, const QString& value,
             PublicationSettings& settings) {
    // A key counts only in its own section: "token" under [discord] is ignored. A key given twice
    // keeps its last value, as each call overwrites the one before.
    if (section == QLatin1String("discord") && key == QLatin1String("webhook"))
        settings.webhook = value;
    else if (section == QLatin1String("telegram") && key == QLatin1String("token"))
        settings.telegramToken = value;
    else if (section == QLatin1String("telegram") && key == QLatin1String("chat"))
        settings.telegramChat = value;
    else if (section == QLatin1String("publication") && key == QLatin1String("contenu")) {
        // An empty value means the report, the same as leaving the key out of a file that is
        // otherwise complete.
        if (value == QLatin1String("rapport") || value.isEmpty())
            settings.content = PostContent::Report;
        else if (value == QLatin1String("alertes"))
            settings.content = PostContent::Alerts;
        else if (value == QLatin1String("tout"))
            settings.content = PostContent::Both;
        else
            return contentRefusal(path, value);
    }
    // Any other key is left for a later version.
    return QString();
}

} // namespace

// The words take() accepts for the same choices; a word changed here must change there too, or a
// saved file would be refused at the next reading.
QString postContentKey(PostContent content) {
    switch (content) {
    case PostContent::Alerts:
        return QStringLiteral("alertes");
    case PostContent::Both:
        return QStringLiteral("tout");
    case PostContent::Report:
        break;
    }
    return QStringLiteral("rapport");
}

QString publicationSettingsPath() {
    // The generic location carries no application name, so the "vemo" folder is spelled out here.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("vemo/publication.ini"));
}

PublicationSettingsRead readPublicationSettings(const QString& path) {
    PublicationSettingsRead read;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        // A file that does not exist is no error: exists stays false and the settings keep their
        // defaults. Another cause, such as a folder that may not be entered, is reported.
        if (errno != ENOENT)
            read.refusal = QStringLiteral("Impossible de lire le fichier %1 : %2.")
                               .arg(QDir::toNativeSeparators(path),
                                    QString::fromLocal8Bit(std::strerror(errno)));
        return read;
    }
    // Set before the checks that follow, so a caller can tell a file that is there but refused
    // from one that is absent.
    read.exists = true;
    read.refusal = rightsRefusal(path, info);
    if (!read.refusal.isEmpty())
        return read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.refusal = QStringLiteral("Impossible de lire le fichier %1 : %2.")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        return read;
    }
    QString section;
    // Filled apart from read and copied at the end, so that a refusal halfway through does not
    // hand back half the settings.
    PublicationSettings settings;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Trimming also takes off the CR of a file with CR LF ends. Comments are known by the
        // line's first character only; a '#' further on belongs to the value.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips a line without '=' (-1) and one without a key (0). The split is at the first '=',
        // so a value may hold others.
        if (equals <= 0)
            continue;
        // Section and key are lowered for comparison, but the value keeps its case, which matters
        // in a token.
        const QString refusal = take(path, section, line.left(equals).trimmed().toLower(),
                                     valueOf(line.mid(equals + 1)), settings);
        if (!refusal.isEmpty()) {
            read.refusal = refusal;
            return read;
        }
    }
    read.settings = settings;
    return read;
}

bool writePublicationSettings(const QString& path, const PublicationSettings& settings,
                              QString* why) {
    for (const QString* value :
         {&settings.webhook, &settings.telegramToken, &settings.telegramChat}) {
        // A line break inside a value would start a new line of the file, to be read back as
        // another key or section. The test comes before the trimming, so a break at the very end
        // is refused as well.
        if (value->contains(QLatin1Char('\n')) || value->contains(QLatin1Char('\r'))) {
            *why = QStringLiteral("Une adresse, un jeton ou un numéro de groupe tient sur une "
                                  "seule ligne.");
            return false;
        }
    }
    const QString directory = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(directory)) {
        *why = QStringLiteral("Impossible de créer le dossier %1.")
                   .arg(QDir::toNativeSeparators(directory));
        return false;
    }
    // The four values go in through one arg() call, which replaces in a single pass. With chained
    // calls, a "%2F" in the webhook would have its "%2" taken for the token's place.
    const QString text =
        QStringLiteral("# Publication du jour par vemo. Ce fichier contient des secrets : "
                       "lisible par vous seul.\n"
                       "[discord]\nwebhook=%1\n\n[telegram]\ntoken=%2\nchat=%3\n\n"
                       "[publication]\ncontenu=%4\n")
            .arg(settings.webhook.trimmed(), settings.telegramToken.trimmed(),
                 settings.telegramChat.trimmed(), postContentKey(settings.content));
    return writeFileSafely(path, text.toUtf8(), {}, why, true);
}

} // namespace vemo
