#include "formats/day_source_factory.h"

#include "common/file_names.h"
#include "common/french_digits.h"
#include "formats/daily_format.h"
#include "formats/summary_file.h"
#include "formats/vemo_list_source.h"

#include <QFile>
#include <QTemporaryFile>

namespace vemo {

namespace {

// A file refused before anything is read: the stream ends at once with its message.
class RefusedSource : public DaySource {
public:
    explicit RefusedSource(QString reason) : m_reason(std::move(reason)) {}
    bool next(DayRow&) override { return false; }
    bool refused() const override { return true; }
    QString refusalReason() const override { return m_reason; }
    qint64 refusalLine() const override { return 0; }
    QString date() const override { return QString(); }
    qint64 bytesRead() const override { return 0; }
    qint64 totalBytes() const override { return 0; }

private:
    QString m_reason;
};

// The team summary, refused as a ranking: the caller hands it to the team import instead.
class TeamSummaryRefused : public RefusedSource {
public:
    using RefusedSource::RefusedSource;
    bool isTeamSummary() const override { return true; }
};

QString shown(const QString& path) {
    return shownFileName(path);
}

constexpr qint64 kCopyBytes = 1024 * 1024;

} // namespace

QString noTeamNumberMessage(const QString& path) {
    return QStringLiteral("Le fichier « %1 » est un résumé quotidien officiel de Folding@Home, "
                          "qui liste toutes les équipes.\nIndiquez le numéro de votre équipe dans "
                          "les paramètres (« Numéro d'équipe ») ou, sans fenêtre, par l'option "
                          "--equipe N.")
        .arg(shown(path));
}

QString unendedLineText(const QString& path, int line) {
    const QString length = frenchDigits(kMaxHeadLineBytes);
    return line != 2 ? QStringLiteral("Le fichier « %1 » n'a pas été importé : la première ligne "
                                      "n'est pas une date (aucune fin de ligne dans ses %2 "
                                      "premiers octets).")
                           .arg(shown(path), length)
                     : QStringLiteral("Le fichier « %1 » n'a pas été importé : la ligne "
                                      "d'en-tête (ligne 2) ne se termine pas dans ses %2 "
                                      "premiers octets.")
                           .arg(shown(path), length);
}

// The team summary: not a ranking of members, the team import reads it.

bool isTeamSummaryFile(const QString& path) {
    return dailyFormat(path) == DailyFormat::TeamSummary;
}

QString teamSummaryNotRankingMessage(const QString& path) {
    return QStringLiteral("Le fichier « %1 » est le résumé quotidien des équipes de "
                          "Folding@Home : il donne le rang de l'équipe, pas le classement de ses "
                          "plieurs.")
        .arg(shown(path));
}
namespace {

// A pipe holding a Vemo list is copied aside first: the list's reader tells UTF-8 from the
// whole file before it reads its lines.
std::unique_ptr<QIODevice> heldWhole(std::unique_ptr<QFile> pipe, QString& why) {
    auto copy = std::make_unique<QTemporaryFile>();
    if (!copy->open()) {
        why = copy->errorString();
        return nullptr;
    }
    QByteArray buffer(kCopyBytes, Qt::Uninitialized);
    while (true) {
        const qint64 got = pipe->read(buffer.data(), buffer.size());
        if (got < 0) {
            why = pipe->errorString();
            return nullptr;
        }
        if (got == 0)
            break;
        if (copy->write(buffer.constData(), got) != got) {
            why = copy->errorString();
            return nullptr;
        }
    }
    copy->seek(0);
    return copy;
}

} // namespace

std::unique_ptr<DaySource> openDaySource(const QString& path, std::optional<quint32> team,
                                         std::optional<DailyFormat> format) {
    // Opened once and read from its first byte: a pipe, /dev/stdin or a process substitution
    // gives its bytes once only.
    auto file = std::make_unique<QFile>();
    QString why;
    if (fileKind(path) != FileKind::Other || !openForReading(*file, path, why))
        return std::make_unique<VemoListSource>(path); // which says why
    const DailyHead head = format ? DailyHead{*format, {}, 0} : readDailyHead(*file);
    switch (head.format) {
    case DailyFormat::Summary:
        if (!team)
            return std::make_unique<RefusedSource>(noTeamNumberMessage(path));
        return std::make_unique<SummarySource>(std::move(file), path, *team);
    case DailyFormat::Unknown:
        return std::make_unique<RefusedSource>(
            QStringLiteral("Le fichier « %1 » est compressé, mais ce n'est pas un résumé "
                           "quotidien officiel de Folding@Home.")
                .arg(shown(path)));
    case DailyFormat::TeamSummary:
        return std::make_unique<TeamSummaryRefused>(teamSummaryNotRankingMessage(path));
    case DailyFormat::Unended:
        return std::make_unique<RefusedSource>(unendedLineText(path, head.unendedLine));
    case DailyFormat::VemoList:
        break;
    }
    if (!file->isSequential())
        return std::make_unique<VemoListSource>(std::move(file), path);
    std::unique_ptr<QIODevice> copy = heldWhole(std::move(file), why);
    if (!copy)
        return std::make_unique<RefusedSource>(
            QStringLiteral("Impossible de lire le fichier « %1 » : %2.").arg(shown(path), why));
    return std::make_unique<VemoListSource>(std::move(copy), path);
}

} // namespace vemo
