// A daily import into a base that already holds a long history, beside the same import
// without its history day: what the history adds to each import. The inputs are those of
// bench/import (bench_import_data: a register, yesterday's ranking and the day's list); the
// history's days are the day's list itself at other dates, so the team's names are known to
// the history, as they are after a few days of use.
//   bench_history_import DIR DAYS
#include "common/grouped_number.h"
#include "formats/vemo_list_source.h"
#include "import/import_run.h"
#include "register/name_key.h"
#include "store/bulk_load.h"
#include "store/database.h"
#include "store/day_dates.h"
#include "store/history_store.h"
#include "store/member_register.h"
#include "store/missing_names.h"
#include "store/rankings_store.h"
#include "store/settings_store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace vemo;

namespace {

constexpr int kRuns = 5;
constexpr int kImportCacheKiB = 16 * 1024; // as the import gives itself

// The import as runImport does it, step for step, without the history's day: the base line.
// run.sh checks that both leave the same rankings and missing names.
void importWithoutHistory(Database& db, DaySource& source) {
    DayRow row;
    bool haveRow = source.next(row);
    Transaction transaction(db);
    PageCacheScope cache(db, kImportCacheKiB);
    clearMissingNames(db);
    {
        IndexesSetAside indexes(db, BulkTable::YesterdayRanking);
        rollOverRankings(db, RankingOrder::ByPos);
        indexes.rebuild();
    }
    countRanking(db, Day::Yesterday);
    const MemberKeyTable keys(db);
    IndexesSetAside todayIndexes(db, BulkTable::TodayRanking);
    IndexesSetAside missingIndexes(db, BulkTable::MissingNames);
    TodayRankingWriter today(db);
    MissingNameWriter missing(db);
    for (; haveRow; haveRow = source.next(row)) {
        const std::optional<qint64> number = keys.find(calcul_ascii(row.plieur));
        QString qvRef = kUnknownQvRef;
        if (number)
            qvRef = QString::number(*number);
        else
            missing.add(row.plieur, row.folding);
        today.add(row.pos, row.plieur, row.folding, row.points, row.wu, qvRef);
    }
    today.finish();
    missing.finish();
    todayIndexes.rebuild();
    missingIndexes.rebuild();
    writeDayDate(db, Day::Today, source.date());
    transaction.commit();
}

double elapsedMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What both imports must leave the same.
QByteArray fingerprint(Database& db) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char* table :
         {"vemo_jour", "vemo_hier", "missing", "date-vemo-j", "date-vemo-j-1"}) {
        Statement select = db.prepare(
            QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QLatin1String(table)));
        while (select.step()) {
            for (int c = 0; c < select.columnCount(); ++c)
                hash.addData(select.text(c).toUtf8() + '|');
        }
    }
    return hash.result().toHex();
}

qint64 fileSize(const QString& path) {
    return QFileInfo(path).size();
}

bool copyFresh(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "bench_history_import DIR DAYS\n");
        return 64;
    }
    const QDir dir(args.at(1));
    const int days = args.at(2).toInt();
    const QString list = dir.filePath(QStringLiteral("jour.txt"));
    const QString historyBase = dir.filePath(QStringLiteral("historique.mdb"));
    if (!copyFresh(dir.filePath(QStringLiteral("base.mdb")), historyBase))
        return 1;

    // The day's rows once, for the history's earlier days.
    std::vector<DayRow> rows;
    QString date;
    {
        VemoListSource source(list);
        DayRow row;
        while (source.next(row))
            rows.push_back(row);
        date = source.date();
    }
    const QDate listDay = QDate::fromString(date.left(10), QStringLiteral("dd/MM/yyyy"));
    {
        std::unique_ptr<Database> db = Database::open(historyBase);
        for (int d = days; d >= 1; --d) {
            Transaction transaction(*db);
            PageCacheScope cache(*db, kImportCacheKiB);
            HistoryDayWriter writer(*db);
            for (const DayRow& row : rows)
                writer.add(row.pos, row.plieur, row.folding,
                           readGroupedNumber(row.points).value_or(0) - qint64(d) * 1000,
                           readGroupedNumber(row.wu));
            writer.finish(listDay.addDays(-d));
            transaction.commit();
        }
    }
    std::printf("history import, %zu members, %d days of history before the import\n", rows.size(),
                days);

    const QString runBase = dir.filePath(QStringLiteral("run.mdb"));
    enum class Kind { Without, With, Pruned };
    // One import on a fresh copy of the base; growth: how much the file grew.
    const auto importOnce = [&](Kind kind, qint64& growth, QByteArray& print) {
        copyFresh(historyBase, runBase);
        std::unique_ptr<Database> db = Database::open(runBase);
        if (kind == Kind::Pruned) {
            // "Jours gardés" reached: the import also removes the oldest day.
            Transaction transaction(*db);
            writeDaysKept(*db, days - 1);
            transaction.commit();
        }
        const qint64 before = fileSize(runBase);
        VemoListSource source(list);
        const double ms = elapsedMs([&] {
            if (kind == Kind::Without)
                importWithoutHistory(*db, source);
            else
                runImport(*db, source, RankingOrder::ByPos);
        });
        growth = fileSize(runBase) - before;
        print = fingerprint(*db);
        return ms;
    };

    // Turn about, so that a busy moment of the machine weighs on all three alike.
    std::vector<double> times[3];
    qint64 growth[3] = {};
    QByteArray prints[3];
    for (int run = 0; run < kRuns; ++run) {
        for (const Kind kind : {Kind::Without, Kind::With, Kind::Pruned})
            times[int(kind)].push_back(importOnce(kind, growth[int(kind)], prints[int(kind)]));
    }
    if (prints[0] != prints[1] || prints[0] != prints[2]) {
        std::fprintf(stderr, "the imports left different rankings\n");
        return 1;
    }
    // The median, and the best run, which a machine busy with other work disturbs least.
    const double members = double(rows.size());
    const char* const labels[3] = {"import without its history day", "import with its history day",
                                   "the same, the oldest day removed"};
    const double base = median(times[0]);
    const double bestBase = *std::min_element(times[0].begin(), times[0].end());
    for (int kind = 0; kind < 3; ++kind) {
        const double middle = median(times[kind]);
        const double best = *std::min_element(times[kind].begin(), times[kind].end());
        if (kind == 0)
            std::printf("  %-40s %7.1f ms, best %7.1f ms (base, %d runs)\n", labels[kind], middle,
                        best, kRuns);
        else
            std::printf("  %-40s %7.1f ms, best %7.1f ms (%.2f x base, best %.2f x, target <= "
                        "1.50)\n",
                        labels[kind], middle, best, middle / base, best / bestBase);
    }
    std::printf("  %-44s %8.1f bytes per member (%.1f without the history: %.1f more)\n",
                "base grown by one import", double(growth[1]) / members,
                double(growth[0]) / members, double(growth[1] - growth[0]) / members);
    QFile::remove(runBase);
    QFile::remove(historyBase);
    return 0;
}
