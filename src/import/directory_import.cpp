#include "import/directory_import.h"

#include "common/calendar_day.h"
#include "formats/daily_format.h"
#include "formats/day_source_factory.h"
#include "formats/summary_file.h"
#include "formats/summary_rules.h"
#include "import/import_run.h"
#include "streams/bzip2_chunks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

namespace vemo {

namespace {

// A summary's date and time are its whole first line.
constexpr qsizetype kFirstLineBytes = 4096;

// The first line of a summary, plain or compressed; empty when it cannot be read.
QByteArray summaryFirstLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray start;
    if (file.peek(3) == "BZh") {
        Bzip2Chunks decoded(file);
        QByteArrayView chunk;
        while (!start.contains('\n') && start.size() < kFirstLineBytes && decoded.next(chunk))
            start.append(chunk.first(std::min(chunk.size(), kFirstLineBytes)));
    } else {
        start = file.read(kFirstLineBytes);
    }
    QByteArray line = start.left(start.indexOf('\n'));
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    return line;
}

// A file of the directory with the date its listing gives, once it is known.
struct DayFile {
    QString path;
    QString name;
    qint64 size = 0;
    QDate day;
    QString dateText;
};

QString undatedFileMessage(const QString& path, const QString& dateText) {
    return QStringLiteral("Le fichier « %1 » n'a pas été importé : la date de sa liste (« %2 ») "
                          "ne commence pas par un jour au format jj/mm/aaaa, sa place dans "
                          "l'historique n'est pas connue.")
        .arg(QDir::toNativeSeparators(path), dateText);
}

// The listing's date, read without importing anything: a summary's first line, a Vemo
// list's date line after the list (the whole list is read, so a list refused is known
// before any import). The French reason when the file cannot be placed.
bool readListingDate(DayFile& file, std::optional<quint32> team, QString& why) {
    if (team && dailyFormat(file.path) == DailyFormat::Summary) {
        if (const std::optional<QDateTime> instant =
                readSummaryTimestamp(summaryFirstLine(file.path))) {
            file.dateText = summaryDateText(*instant);
            file.day = *calendarDayOf(file.dateText);
            return true;
        }
        // Its reader says what is wrong with it.
    }
    const std::unique_ptr<DaySource> source = openDaySource(file.path, team);
    DayRow row;
    while (source->next(row)) {
    }
    if (source->refused()) {
        why = source->refusalMessageNamingFile();
        return false;
    }
    file.dateText = source->date();
    const std::optional<QDate> day = calendarDayOf(file.dateText);
    if (!day) {
        why = undatedFileMessage(file.path, file.dateText);
        return false;
    }
    file.day = *day;
    return true;
}

// What follows the calendar day in the date text (its time), to order two listings of a day.
QString timeOf(const DayFile& file) {
    return file.dateText.trimmed().mid(10).trimmed();
}

} // namespace

HistoryImport importHistoryDirectory(Database& db, const QString& dir, std::optional<quint32> team,
                                     const HistoryImportProgress& progress) {
    HistoryImport result;
    const QFileInfo info(dir);
    const QString shown = QDir::toNativeSeparators(dir);
    if (!info.exists()) {
        result.problem = QStringLiteral("Le dossier « %1 » n'existe pas.").arg(shown);
        return result;
    }
    if (!info.isDir()) {
        result.problem = QStringLiteral("« %1 » n'est pas un dossier.").arg(shown);
        return result;
    }
    if (!info.isReadable() || !info.isExecutable()) {
        result.problem = QStringLiteral("Le dossier « %1 » ne peut pas être lu.").arg(shown);
        return result;
    }
    // Hidden files are a system's or an editor's, not daily files. A file that cannot be read
    // is refused by its reader, which says why.
    std::vector<DayFile> files;
    for (const QFileInfo& entry : QDir(dir).entryInfoList(QDir::Files, QDir::Name))
        files.push_back(DayFile{entry.filePath(), entry.fileName(), entry.size(), {}, {}});
    if (files.empty()) {
        result.problem = QStringLiteral("Le dossier « %1 » ne contient aucun fichier.").arg(shown);
        return result;
    }

    // Reading the dates is the first tenth of the work; the imports, by bytes, the rest.
    const auto report = [&progress](double done) {
        if (progress)
            progress(std::clamp(done, 0.0, 1.0));
    };
    constexpr double kDatesPart = 0.1;

    std::vector<DayFile> dated;
    for (size_t i = 0; i < files.size(); ++i) {
        DayFile& file = files[i];
        QString why;
        if (readListingDate(file, team, why))
            dated.push_back(file);
        else
            result.refused.push_back(DayFileLeftOut{file.name, why});
        report(kDatesPart * double(i + 1) / double(files.size()));
    }
    std::stable_sort(dated.begin(), dated.end(), [](const DayFile& a, const DayFile& b) {
        if (a.day != b.day)
            return a.day < b.day;
        const int time = QString::compare(timeOf(a), timeOf(b));
        return time != 0 ? time < 0 : a.name < b.name;
    });
    // Of two listings of one calendar day, the later one is the day.
    std::vector<DayFile> days;
    for (size_t i = 0; i < dated.size(); ++i) {
        if (i + 1 < dated.size() && dated[i + 1].day == dated[i].day) {
            result.superseded.push_back(DayFileLeftOut{
                dated[i].name,
                QStringLiteral("Le fichier « %1 » donne la même journée (%2) que « %3 », plus "
                               "récent, importé à sa place.")
                    .arg(dated[i].name, dated[i].day.toString(QStringLiteral("dd/MM/yyyy")),
                         dated[i + 1].name)});
            continue;
        }
        days.push_back(dated[i]);
    }

    qint64 bytesDone = 0;
    qint64 importBytes = 0;
    for (const DayFile& file : days)
        importBytes += file.size;
    const auto share = [&](qint64 bytes) {
        return kDatesPart +
               (1 - kDatesPart) * (importBytes > 0 ? double(bytes) / double(importBytes) : 1.0);
    };
    for (size_t i = 0; i < days.size(); ++i) {
        const DayFile& file = days[i];
        const std::unique_ptr<DaySource> source = openDaySource(file.path, team);
        const auto within = [&, file](qint64 read, qint64 total) {
            const qint64 size = total > 0 ? total : file.size;
            report(share(bytesDone + std::min(read, size) * file.size / std::max<qint64>(size, 1)));
        };
        source->setReadProgress(within);
        DaySource& reading = *source;
        const ImportProgress rows = [&](ImportStage stage, qint64 done) {
            if (stage == ImportStage::Load && done % 1024 == 0)
                within(reading.bytesRead(), reading.totalBytes());
        };
        try {
            const ImportResult imported = runImport(db, *source, RankingOrder::ByPos, rows);
            if (imported.refused) {
                result.refused.push_back(
                    DayFileLeftOut{file.name, source->refusalMessageNamingFile()});
            } else {
                result.imported.push_back(
                    DayFileImported{file.name, file.day, source->date(), imported.linesLoaded,
                                    imported.namesNotFound, imported.history.replaced});
            }
        } catch (const ImportFailure& failure) {
            result.failure = importFailureMessage(file.path, failure);
            for (size_t j = i + 1; j < days.size(); ++j)
                result.notReached.push_back(days[j].name);
            break;
        }
        bytesDone += file.size;
        report(share(bytesDone));
    }
    std::sort(result.refused.begin(), result.refused.end(),
              [](const DayFileLeftOut& a, const DayFileLeftOut& b) { return a.file < b.file; });
    return result;
}

} // namespace vemo
