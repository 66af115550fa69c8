#include "import/directory_import.h"

#include "common/calendar_day.h"
#include "common/file_names.h"
#include "formats/daily_format.h"
#include "formats/day_source_factory.h"
#include "formats/summary_rules.h"
#include "import/history_recorder.h"
#include "import/import_run.h"
#include "import/team_import.h"
#include "import/yesterday_backfill.h"
#include "register/name_key.h"
#include "store/day_dates.h"
#include "store/member_register.h"

#include <QDir>
#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vemo {

namespace {

// A file of the directory with the date its listing gives, once it is known.
struct DayFile {
    QString path; // what the readers open (common/file_names: its bytes kept)
    QString name; // what the report calls it
    qint64 size = 0;
    DailyHead head; // read once, before anything else
    QDate day;
    QDateTime instant;
    QString dateText;
};

QString directoryProblem(const QString& dir) {
    const QString shown = shownFileName(dir);
    switch (fileKind(dir)) {
    case FileKind::Missing:
        return QStringLiteral("Le dossier « %1 » n'existe pas.").arg(shown);
    case FileKind::Other:
        return QStringLiteral("« %1 » n'est pas un dossier.").arg(shown);
    case FileKind::Directory:
        break;
    }
    if (::access(fileNameBytes(dir).constData(), R_OK | X_OK) != 0)
        return QStringLiteral("Le dossier « %1 » ne peut pas être lu.").arg(shown);
    return QString();
}

// The directory's files by name, whatever bytes their names are made of. Hidden files are a
// system's or an editor's, not daily files. A file that cannot be read is refused by its reader,
// which says why.
std::vector<DayFile> listDayFiles(const QString& dir) {
    std::vector<DayFile> files;
    DIR* const stream = ::opendir(fileNameBytes(dir).constData());
    if (!stream)
        return files;
    const QDir base(dir);
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArrayView bytes(entry->d_name);
        if (bytes.startsWith('.'))
            continue;
        DayFile file;
        file.path = base.filePath(fileNameFromBytes(bytes));
        struct stat info {};
        if (::stat(fileNameBytes(file.path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        file.name = shownFileName(fileNameFromBytes(bytes));
        file.size = qint64(info.st_size);
        files.push_back(std::move(file));
    }
    ::closedir(stream);
    std::sort(files.begin(), files.end(),
              [](const DayFile& a, const DayFile& b) { return a.name < b.name; });
    return files;
}

QString undatedFileMessage(const QString& path, const QString& dateText) {
    return QStringLiteral("Le fichier « %1 » n'a pas été importé : la date de sa liste (« %2 ») "
                          "ne commence pas par un jour au format jj/mm/aaaa, sa place dans "
                          "l'historique n'est pas connue.")
        .arg(shownFileName(path), dateText);
}

QString futureFileMessage(const DayFile& file, const QDateTime& now) {
    return QStringLiteral("Le fichier « %1 » n'a pas été importé : il est daté du %2, plus d'un "
                          "jour après l'horloge de l'ordinateur (%3).")
        .arg(shownFileName(file.path), file.dateText,
             now.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

// The listing's date, read without importing anything: a summary's first line (the
// recognition of formats reads it), a Vemo list's date line after the list (the whole list is
// read, so a list refused is known before any import). The French reason when the file
// cannot be placed.
bool readListingDate(DayFile& file, std::optional<quint32> team, QString& why) {
    const DailyHead& head = file.head;
    if (team && head.format == DailyFormat::Summary && head.summaryInstant) {
        file.dateText = summaryDateText(*head.summaryInstant);
    } else {
        // Its reader says what is wrong with it.
        const std::unique_ptr<DaySource> source = openDaySource(file.path, team, head.format);
        DayRow row;
        while (source->next(row)) {
        }
        if (source->refused()) {
            why = source->refusalReason();
            return false;
        }
        file.dateText = source->date();
    }
    const std::optional<QDateTime> instant = listingInstantOf(file.dateText);
    if (!instant) {
        why = undatedFileMessage(file.path, file.dateText);
        return false;
    }
    file.instant = *instant;
    file.day = instant->date();
    return true;
}

// The files grouped by calendar day, oldest day first, each day's latest listing first.
std::vector<std::vector<DayFile>> byDay(std::vector<DayFile> dated) {
    std::stable_sort(dated.begin(), dated.end(), [](const DayFile& a, const DayFile& b) {
        if (a.instant != b.instant)
            return a.instant < b.instant;
        return a.name < b.name;
    });
    std::vector<std::vector<DayFile>> days;
    for (DayFile& file : dated) {
        if (days.empty() || days.back().front().day != file.day)
            days.emplace_back();
        days.back().insert(days.back().begin(), std::move(file));
    }
    return days;
}

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// Where the run stands in its work: reading the heads and the dates is the first tenth (half
// each), the imports, by bytes, the rest.
class RunProgress {
public:
    explicit RunProgress(const HistoryImportProgress& progress) : m_progress(progress) {}
    void heads(size_t done, size_t total) { report(kDatesPart / 2 * double(done) / double(total)); }
    void dates(size_t done, size_t total) {
        report(kDatesPart / 2 * (1 + double(done) / double(total)));
    }
    void setImportBytes(qint64 bytes) { m_importBytes = bytes; }
    // Within a file of size bytes, read of total.
    void within(qint64 fileSize, qint64 read, qint64 total) {
        const qint64 size = total > 0 ? total : fileSize;
        report(share(m_bytesDone + std::min(read, size) * fileSize / std::max<qint64>(size, 1)));
    }
    void fileDone(qint64 fileSize) {
        m_bytesDone += fileSize;
        report(share(m_bytesDone));
    }

private:
    static constexpr double kDatesPart = 0.1;
    double share(qint64 bytes) const {
        return kDatesPart +
               (1 - kDatesPart) * (m_importBytes > 0 ? double(bytes) / double(m_importBytes) : 1.0);
    }
    void report(double done) const {
        if (m_progress)
            m_progress(std::clamp(done, 0.0, 1.0));
    }

    const HistoryImportProgress& m_progress;
    qint64 m_importBytes = 0;
    qint64 m_bytesDone = 0;
};

// A day written to the history alone, today's and the previous day's rankings left as they
// are: one transaction, rolled back on a refusal.
ImportResult recordHistoryOnly(Database& db, DaySource& source, const ImportProgress& rows) {
    ImportResult result;
    qint64 line = 0;
    try {
        Transaction transaction(db);
        HistoryRecorder history(db);
        const MemberKeyTable keys(db);
        DayRow row;
        while (source.next(row)) {
            line = row.line;
            history.add(row);
            if (!keys.find(calcul_ascii(row.plieur)))
                ++result.namesNotFound;
            ++result.linesLoaded;
            if (rows)
                rows(ImportStage::Load, result.linesLoaded);
        }
        line = 0;
        if (source.refused()) {
            result.refused = true;
            return result;
        }
        result.history = history.finish(source.date(), source.ranksAllDonors());
        transaction.commit();
    } catch (const StoreError& error) {
        throw ImportFailure(error, line);
    }
    return result;
}

// The import of one file; an engine error is thrown as ImportFailure.
ImportResult importFile(Database& db, const DayFile& file, std::optional<quint32> team,
                        bool historyOnly, RunProgress& progress, QString& refusal) {
    const std::unique_ptr<DaySource> source = openDaySource(file.path, team, file.head.format);
    const auto within = [&progress, &file](qint64 read, qint64 total) {
        progress.within(file.size, read, total);
    };
    source->setReadProgress(within);
    DaySource& reading = *source;
    const ImportProgress rows = [&](ImportStage stage, qint64 done) {
        if (stage == ImportStage::Load && done % 1024 == 0)
            within(reading.bytesRead(), reading.totalBytes());
    };
    ImportResult imported = historyOnly ? recordHistoryOnly(db, *source, rows)
                                        : runImport(db, *source, RankingOrder::ByPos, rows);
    if (imported.refused)
        refusal = source->refusalReason();
    return imported;
}

// The team summaries, told by their heads, taken out of files: they go to the team history,
// each in its own transaction, after the days.
std::vector<TeamFileListed> takeTeamFiles(std::vector<DayFile>& files) {
    std::vector<TeamFileListed> teamFiles;
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&teamFiles](const DayFile& file) {
                                   if (file.head.format != DailyFormat::TeamSummary)
                                       return false;
                                   teamFiles.push_back(TeamFileListed{
                                       file.path, file.name,
                                       file.head.summaryInstant.value_or(QDateTime())});
                                   return true;
                               }),
                files.end());
    return teamFiles;
}

// The files whose listing gives a date not over a day after clock; the others go to
// result.refused with the reason.
std::vector<DayFile> datedFiles(std::vector<DayFile>& files, std::optional<quint32> team,
                                const QDateTime& clock, RunProgress& run, HistoryImport& result) {
    std::vector<DayFile> dated;
    for (size_t i = 0; i < files.size(); ++i) {
        DayFile& file = files[i];
        QString why;
        if (!readListingDate(file, team, why))
            result.refused.push_back(DayFileLeftOut{file.name, why});
        else if (file.instant > clock.addDays(1))
            result.refused.push_back(DayFileLeftOut{file.name, futureFileMessage(file, clock)});
        else
            dated.push_back(file);
        run.dates(i + 1, files.size());
    }
    return dated;
}

// The day's files whose day a later listing gives: they give way to it.
void recordSuperseded(const std::vector<DayFile>& listings, const DayFile& imported,
                      const DayFile* refusedLater, RunProgress& run, HistoryImport& result) {
    if (refusedLater)
        result.superseded.push_back(DayFileLeftOut{
            imported.name,
            QStringLiteral("Le fichier « %1 », plus récent, est refusé : « %2 », de la "
                           "même journée (%3), est importé à sa place.")
                .arg(refusedLater->name, imported.name, dayText(imported.day))});
    for (const DayFile* earlier = &imported + 1; earlier != listings.data() + listings.size();
         ++earlier) {
        // Two copies of one listing (a file and its .bz2) have the same date.
        const QString which = earlier->instant == imported.instant ? QStringLiteral("de même date")
                                                                   : QStringLiteral("plus récent");
        result.superseded.push_back(DayFileLeftOut{
            earlier->name, QStringLiteral("Le fichier « %1 » donne la même journée (%2) que "
                                          "« %3 », %4, importé à sa place.")
                               .arg(earlier->name, dayText(earlier->day), imported.name, which)});
        run.fileDone(earlier->size);
    }
}

// One calendar day: its latest listing, or the one before it when it is refused. False when
// an engine error stopped it (result.failure says why): that day went back.
bool importDay(Database& db, const std::vector<DayFile>& listings, std::optional<quint32> team,
               bool historyOnly, RunProgress& run, HistoryImport& result) {
    const DayFile* refusedLater = nullptr;
    for (const DayFile& file : listings) {
        QString refusal;
        ImportResult imported;
        try {
            imported = importFile(db, file, team, historyOnly, run, refusal);
        } catch (const ImportFailure& failure) {
            result.failure = importFailureReason(shownFileName(file.path), failure);
            return false;
        }
        run.fileDone(file.size);
        if (imported.refused) {
            result.refused.push_back(DayFileLeftOut{file.name, refusal});
            if (!refusedLater)
                refusedLater = &file;
            continue;
        }
        result.imported.push_back(DayFileImported{file.name, file.day, file.dateText,
                                                  imported.linesLoaded, imported.namesNotFound,
                                                  imported.history.replaced});
        recordSuperseded(listings, file, refusedLater, run, result);
        return true;
    }
    return true;
}

// The days the run wrote may give the previous day's ranking a more recent day than it had.
void backfillYesterdayAfter(Database& db, HistoryImport& result) {
    std::vector<ListedDay> listed;
    listed.reserve(result.imported.size());
    for (const DayFileImported& day : result.imported)
        listed.push_back(ListedDay{day.day, day.dateText});
    try {
        result.yesterdayFromHistory = backfillYesterday(db, listed);
    } catch (const StoreError& error) {
        if (result.failure.isEmpty())
            result.failure = QStringLiteral("Le classement de la veille n'a pas pu être refait à "
                                            "partir de l'historique :\n%1")
                                 .arg(error.describe());
    }
}

} // namespace

HistoryImport importHistoryDirectory(Database& db, const QString& dir, std::optional<quint32> team,
                                     const HistoryImportProgress& progress,
                                     const std::function<QDateTime()>& now) {
    HistoryImport result;
    result.problem = directoryProblem(dir);
    if (!result.problem.isEmpty())
        return result;
    std::vector<DayFile> files = listDayFiles(dir);
    if (files.empty()) {
        result.problem =
            QStringLiteral("Le dossier « %1 » ne contient aucun fichier.").arg(shownFileName(dir));
        return result;
    }

    // Each file's head is read once: its format and, for a summary, its date and time.
    RunProgress run(progress);
    for (size_t i = 0; i < files.size(); ++i) {
        files[i].head = readDailyHead(files[i].path);
        run.heads(i + 1, files.size());
    }
    std::vector<TeamFileListed> teamFiles = takeTeamFiles(files);
    const std::vector<std::vector<DayFile>> days =
        byDay(datedFiles(files, team, now ? now() : QDateTime::currentDateTime(), run, result));

    // A base that already holds a day more recent than every file keeps today's ranking: the
    // files only fill the history in.
    bool historyOnly = false;
    if (!days.empty()) {
        const std::optional<QDateTime> today = listingInstantOf(readDayDate(db, Day::Today));
        historyOnly = today && *today > days.back().front().instant;
    }

    qint64 importBytes = 0;
    for (const std::vector<DayFile>& day : days)
        for (const DayFile& file : day)
            importBytes += file.size;
    run.setImportBytes(importBytes);
    for (size_t d = 0; d < days.size(); ++d) {
        if (!importDay(db, days[d], team, historyOnly, run, result)) {
            // That day went back; the days before it stay.
            for (size_t j = d + 1; j < days.size(); ++j)
                for (const DayFile& later : days[j])
                    result.notReached.push_back(later.name);
            break;
        }
    }
    result.historyOnly = historyOnly;
    if (historyOnly && !result.imported.empty())
        backfillYesterdayAfter(db, result);
    if (result.failure.isEmpty())
        importTeamFiles(db, std::move(teamFiles), team, result);
    std::sort(result.refused.begin(), result.refused.end(),
              [](const DayFileLeftOut& a, const DayFileLeftOut& b) { return a.file < b.file; });
    return result;
}

} // namespace vemo
