#include "import/team_import.h"

#include "common/calendar_day.h"
#include "common/file_names.h"
#include "formats/team_summary.h"
#include "import/directory_import.h"
#include "import/import_run.h"
#include "store/database.h"
#include "store/settings_store.h"
#include "store/team_store.h"
#include "store/update_store.h"

#include <QStringList>
#include <algorithm>
#include <unordered_set>
#include <vector>

namespace vemo {

namespace {

// A team as the day orders them: score descending, then number ascending.
struct Key {
    qint64 score;
    quint32 team;
    quint32 record; // index into the file's records
};
bool before(const Key& a, const Key& b) {
    return a.score != b.score ? a.score > b.score : a.team < b.team;
}

QString noTeamGivenMessage(const QString& path) {
    return QStringLiteral("Le fichier « %1 » est le résumé quotidien des équipes de "
                          "Folding@Home.\nIndiquez le numéro de votre équipe dans les paramètres "
                          "(« Numéro d'équipe ») ou, sans fenêtre, par l'option --equipe N.\n"
                          "La base de données n'a pas été modifiée.")
        .arg(shownFileName(path));
}

QString undatedTeamFileMessage(const QString& path, const QString& dateText) {
    return QStringLiteral("Le fichier « %1 » n'a pas été importé : sa date (« %2 ») ne donne "
                          "pas de jour.\nLa base de données n'a pas été modifiée.")
        .arg(shownFileName(path), dateText);
}

// The rows a day keeps for team, in the day's order, with their ranks, and where the run
// around the team begins.
struct Selection {
    std::vector<Key> kept;
    qint64 windowStart = 0;
    qint64 ownPlace = 0;
    qint64 teamsRanked = 0;
    std::vector<TeamDayRow> rows;
};

// The kept nearest of one side, in a heap whose top is the farthest from the team: the first
// to give way to a nearer one. Ahead: the side of the teams ordered before the team.
template <bool Ahead> class NearestTeams {
public:
    NearestTeams() { m_heap.reserve(kTeamsKeptAround); }
    void offer(const Key& key) {
        if (m_heap.size() < size_t(kTeamsKeptAround)) {
            m_heap.push_back(key);
            std::push_heap(m_heap.begin(), m_heap.end(), nearer);
        } else if (nearer(key, m_heap.front())) {
            std::pop_heap(m_heap.begin(), m_heap.end(), nearer);
            m_heap.back() = key;
            std::push_heap(m_heap.begin(), m_heap.end(), nearer);
        }
    }
    // The kept ones in the day's order.
    std::vector<Key> inOrder() {
        std::sort(m_heap.begin(), m_heap.end(), before);
        return m_heap;
    }

private:
    // The heap's order: a before b when a is nearer to the team, so that the top is the
    // farthest.
    static bool nearer(const Key& a, const Key& b) { return Ahead ? before(b, a) : before(a, b); }
    std::vector<Key> m_heap;
};

Selection selectTeams(const TeamSummaryFile& file, quint32 team,
                      const std::vector<quint32>& followed) {
    const std::vector<TeamRecord>& records = file.records();
    Selection selection;
    Key own{0, team, 0};
    for (quint32 i = 0; i < records.size(); ++i) {
        if (records[i].team == team) {
            own = Key{records[i].score, team, i};
            break;
        }
    }
    // One pass over every team but team 0 (which has no rank) and the team: how many stand on
    // each side, and the nearest of each.
    NearestTeams<true> ahead;
    NearestTeams<false> behind;
    qint64 aheadCount = 0;
    qint64 behindCount = 0;
    for (quint32 i = 0; i < records.size(); ++i) {
        const TeamRecord& record = records[i];
        if (record.team == 0 || record.team == team)
            continue;
        const Key key{record.score, record.team, i};
        if (before(key, own)) {
            ++aheadCount;
            ahead.offer(key);
        } else {
            ++behindCount;
            behind.offer(key);
        }
    }
    selection.teamsRanked = aheadCount + behindCount + 1;
    std::vector<Key>& kept = selection.kept;
    kept = ahead.inOrder();
    const qint64 aheadKept = qint64(kept.size());
    kept.push_back(own);
    const std::vector<Key> after = behind.inOrder();
    kept.insert(kept.end(), after.begin(), after.end());
    selection.windowStart = aheadCount - aheadKept + 1;
    selection.ownPlace = aheadCount + 1;

    // The followed teams outside the run, wherever they stand.
    std::unordered_set<quint32> inRun;
    for (const Key& key : kept)
        inRun.insert(key.team);
    std::unordered_set<quint32> wanted;
    for (const quint32 number : followed) {
        if (number != 0 && !inRun.count(number))
            wanted.insert(number);
    }
    std::vector<Key> others;
    if (!wanted.empty()) {
        for (quint32 i = 0; i < records.size(); ++i) {
            if (wanted.count(records[i].team))
                others.push_back(Key{records[i].score, records[i].team, i});
        }
    }

    // Ranks: 1 + the teams with a strictly greater score. The run's first rank is counted
    // over the whole file; along the run, a score equal to the one before shares its rank.
    std::vector<qint64> thresholds;
    thresholds.push_back(kept.front().score);
    for (const Key& key : others)
        thresholds.push_back(key.score);
    std::vector<qint64> greater(thresholds.size(), 0);
    for (const TeamRecord& record : records) {
        if (record.team == 0)
            continue;
        for (size_t t = 0; t < thresholds.size(); ++t)
            greater[t] += record.score > thresholds[t] ? 1 : 0;
    }
    std::vector<std::pair<Key, qint64>> ranked;
    qint64 rank = greater[0] + 1;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0 && kept[i].score != kept[i - 1].score)
            rank = selection.windowStart + qint64(i);
        ranked.emplace_back(kept[i], rank);
    }
    for (size_t i = 0; i < others.size(); ++i)
        ranked.emplace_back(others[i], greater[i + 1] + 1);
    std::sort(ranked.begin(), ranked.end(),
              [](const auto& a, const auto& b) { return before(a.first, b.first); });
    for (const auto& [key, place] : ranked)
        selection.rows.push_back(
            TeamDayRow{key.team, place, key.score, file.recordText(records[key.record]).wu});
    kept.clear();
    for (const auto& entry : ranked)
        kept.push_back(entry.first);
    return selection;
}

// The team's own line as an update of the team history, when the file gives its instant.
void writeOwnTeamUpdate(Database& db, const TeamSummaryFile& file, const QDate& day, quint32 team,
                        const std::vector<TeamDayRow>& rows) {
    if (!file.instant().isValid())
        return;
    for (const TeamDayRow& row : rows) {
        if (row.team != team)
            continue;
        writeTeamUpdate(db, TeamUpdate{file.instant().toSecsSinceEpoch(), day, team, row.rank,
                                       row.score, row.wu});
        pruneTeamUpdates(db, readUpdatesKept(db), readDaysKept(db));
        return;
    }
}

} // namespace

TeamImportResult runTeamImport(Database& db, TeamSummaryFile& file, quint32 team,
                               const TeamImportProgress& progress) {
    TeamImportResult result;
    result.started = QTime::currentTime();
    result.team = team;
    if (!file.read(team, progress)) {
        result.refused = true;
        result.refusal = file.refusalMessage();
        return result;
    }
    result.dateText = file.dateText();
    const std::optional<QDate> day = calendarDayOf(result.dateText);
    if (!day) {
        result.refused = true;
        result.refusal = undatedTeamFileMessage(file.name(), result.dateText);
        return result;
    }
    // The rule of the members' file: more than a day after the clock is no real day yet.
    const QDateTime clock = QDateTime::currentDateTime();
    if (file.instant() > clock.addDays(1)) {
        ImportResult dated;
        dated.dateRefusal = DateRefusal::Future;
        dated.listingDate = result.dateText;
        dated.clock = clock;
        result.refused = true;
        result.refusal = dateRefusalMessage(file.name(), dated);
        return result;
    }
    result.day = *day;
    result.skipped = file.skippedRecords();
    result.firstSkippedLine = file.firstSkippedLine();
    try {
        Transaction transaction(db);
        const Selection selection = selectTeams(file, team, readFollowedTeams(db));
        std::vector<std::pair<quint32, QString>> names;
        names.reserve(selection.kept.size());
        for (const Key& key : selection.kept)
            names.emplace_back(key.team,
                               QString::fromUtf8(file.recordText(file.records()[key.record]).name));
        TeamDayHead head;
        head.day = *day;
        head.dateText = result.dateText;
        head.ownTeam = team;
        head.teamCount = selection.teamsRanked;
        head.ownPlace = selection.ownPlace;
        // A day's figures are those of its latest update: an earlier one of the same day is
        // kept as an update alone.
        const std::optional<QString> held = teamDayDateText(db, *day);
        const std::optional<QDateTime> heldInstant =
            held ? listingInstantOf(*held) : std::optional<QDateTime>();
        const std::optional<QDateTime> fileInstant = listingInstantOf(result.dateText);
        result.earlierUpdate = heldInstant && fileInstant && *fileInstant < *heldInstant;
        if (!result.earlierUpdate)
            result.replaced = writeTeamDay(db, head, selection.rows, names);
        result.daysRemoved = pruneTeamDays(db, readDaysKept(db));
        writeOwnTeamUpdate(db, file, *day, team, selection.rows);
        transaction.commit();
        result.teamsRanked = selection.teamsRanked;
        result.rowsKept = qint64(selection.rows.size());
        for (const TeamDayRow& row : selection.rows) {
            if (row.team == team)
                result.rank = row.rank;
        }
    } catch (const StoreError& error) {
        throw ImportFailure(error, 0);
    }
    result.finished = QTime::currentTime();
    return result;
}

TeamImportResult runTeamImport(Database& db, const QString& path, std::optional<quint32> team,
                               const TeamImportProgress& progress) {
    if (!team) {
        try {
            team = readTeamNumber(db);
        } catch (const StoreError& error) {
            throw ImportFailure(error, 0);
        }
    }
    if (!team) {
        TeamImportResult result;
        result.refused = true;
        result.refusal = noTeamGivenMessage(path);
        return result;
    }
    TeamSummaryFile file(path);
    return runTeamImport(db, file, *team, progress);
}

void importTeamFiles(Database& db, std::vector<TeamFileListed> files, std::optional<quint32> team,
                     HistoryImport& result) {
    // Oldest first: of two files of one day, the later one stays.
    std::stable_sort(files.begin(), files.end(),
                     [](const TeamFileListed& a, const TeamFileListed& b) {
                         if (a.instant != b.instant)
                             return a.instant < b.instant;
                         return a.name < b.name;
                     });
    for (size_t i = 0; i < files.size(); ++i) {
        try {
            const TeamImportResult imported = runTeamImport(db, files[i].path, team);
            if (imported.refused)
                result.refused.push_back(DayFileLeftOut{files[i].name, imported.refusal});
            else
                result.teamDays.push_back(TeamFileImported{files[i].name, imported.day,
                                                           imported.rank, imported.rowsKept,
                                                           imported.replaced});
        } catch (const ImportFailure& failure) {
            result.failure = importFailureMessage(shownFileName(files[i].path), failure);
            for (size_t j = i + 1; j < files.size(); ++j)
                result.notReached.push_back(files[j].name);
            return;
        }
    }
}

QStringList teamImportSummaryLines(const TeamImportResult& result) {
    QStringList lines;
    lines << QStringLiteral("Équipes classées : %1").arg(result.teamsRanked)
          << QStringLiteral("Rang de l'équipe %1 le %2 : %3")
                 .arg(result.team)
                 .arg(result.day.toString(QStringLiteral("dd/MM/yyyy")))
                 .arg(result.rank)
          << QStringLiteral("Équipes gardées : %1%2")
                 .arg(result.rowsKept)
                 .arg(result.replaced ? QStringLiteral(" (journée remplacée)") : QString());
    if (result.earlierUpdate)
        lines << QStringLiteral("Relevé plus ancien que la journée gardée : ajouté aux relevés, "
                                "la journée ne change pas");
    if (result.skipped > 0)
        lines << skippedRowsText(result.skipped, result.firstSkippedLine);
    return lines;
}

} // namespace vemo
