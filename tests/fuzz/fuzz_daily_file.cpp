// Feeds arbitrary bytes to the daily file reader; whatever it accepts is then imported into a
// scratch database, and the import must either commit the whole day or leave it untouched.
// The day stored must be the list exactly as read, and the comparison with the previous day
// (its number reading, sorting and CSV) must take whatever the two days hold.
#include "fuzz_support.h"
#include "import/import_run.h"
#include "import/vemo_file.h"
#include "progression/progression.h"
#include "progression/progression_csv.h"
#include "progression/progression_table.h"
#include "store/database.h"
#include "store/day_dates.h"
#include "store/rankings_store.h"
#include "store/store_error.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Scratch {
    QTemporaryDir dir;
    std::unique_ptr<vemo::Database> db;
    Scratch() { db = openScratchDatabase(dir); }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void compareWithPreviousDay(vemo::Database& db, const std::vector<vemo::RankingRow>& today,
                            qint64 yesterday) {
    const vemo::Progression progression = vemo::readProgression(db);
    check(progression.rows.size() == today.size());
    for (size_t i = 0; i < today.size(); ++i)
        check(progression.rows[i].plieur == today[i].plieur &&
              progression.rows[i].qvRef == today[i].qvRef);
    // Every member of either day is matched once, new, or departed.
    qint64 matched = 0;
    for (const vemo::ProgressionRow& row : progression.rows)
        matched += row.isNew() ? 0 : 1;
    check(matched + progression.totals.newcomers == qint64(today.size()));
    check(matched + progression.totals.departed == yesterday);
    for (int c = 0; c < vemo::kProgressionColumnCount; ++c) {
        const auto column = vemo::ProgressionColumn(c);
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const std::vector<int> sorted = vemo::sortProgression(progression, column, order);
            check(sorted.size() == today.size());
        }
        for (const vemo::ProgressionRow& row : progression.rows)
            (void)vemo::progressionCell(row, column, vemo::NumberStyle::Grouped);
    }
    const std::vector<int> largest = vemo::largestGains(progression, 15);
    check(largest.size() <= 15);
    const QByteArray csv = vemo::progressionCsv(progression);
    check(csv.startsWith("\xEF\xBB\xBF"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const vemo::DailyFileResult result = vemo::readDailyBytes(bytes, QStringLiteral("fuzz.txt"));
    if (!result.accepted()) {
        // Every refusal must explain itself.
        check(!result.refusal.message().isEmpty());
        return 0;
    }
    const vemo::DailyList& list = *result.list;
    check(!list.entries.empty()); // an empty list is refused, never imported
    for (const vemo::ListEntry& entry : list.entries)
        check(entry.plieur.size() <= 2 * vemo::kMaxNameLength && !entry.pos.isEmpty());

    vemo::Database& db = *scratch().db;
    const std::vector<vemo::RankingRow> todayBefore =
        vemo::readRanking(db, vemo::Day::Today, vemo::RankingOrder::ByPos);
    const vemo::ImportResult run = vemo::runImport(db, list, vemo::RankingOrder::ByPos);
    const qint64 loaded = qint64(list.entries.size());
    check(run.linesLoaded == loaded);
    check(vemo::countRanking(db, vemo::Day::Today) == loaded);
    check(vemo::countRanking(db, vemo::Day::Yesterday) == qint64(todayBefore.size()));

    // Stored exactly as read: nothing cut, converted or lost on the way in or out.
    const std::vector<vemo::RankingRow> today =
        vemo::readRanking(db, vemo::Day::Today, vemo::RankingOrder::Storage);
    check(qint64(today.size()) == loaded);
    for (size_t i = 0; i < today.size(); ++i) {
        const vemo::ListEntry& entry = list.entries[i];
        const vemo::RankingRow& row = today[i];
        check(row.pos == entry.posValue && row.folding == entry.foldingValue &&
              row.plieur == entry.plieur && row.points == entry.points && row.wu == entry.wu);
    }
    check(vemo::readDayDate(db, vemo::Day::Today) == list.date);

    compareWithPreviousDay(db, today, qint64(todayBefore.size()));
    return 0;
}
