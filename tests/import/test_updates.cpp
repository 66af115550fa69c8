/*
 * Checks how successive summaries of the same day, or of neighbouring days, are stored as updates
 * next to the daily history. Each test imports small member lists into temporary databases, then
 * compares text dumps: updateStates gives every member's figures at each update, writtenCounts how
 * many members an update wrote, historyDump the daily tables. An update writes only the members
 * whose figures changed, so much of the checking is that the unwritten ones still read correctly
 * after insertions and pruning. Expected dates are in Paris time, set once in initTestCase.
 */
#include "import/import_run.h"
#include "store/history_store.h"
#include "store/update_store.h"
#include "support/import_fixture.h"
#include "support/update_files.h"

#include <QtTest>
#include <ctime>
#include <map>

using namespace vemo;

namespace {

using test::Hourly;

ImportResult importSummary(test::TempDatabase& tmp, const char* line1,
                           const std::vector<Hourly>& members) {
    return test::importSummary(tmp, QByteArray(line1), members);
}

// What every member had at each update, by name: "name=points/wu" joined by spaces, one
// line per update with its date text.
QStringList updateStates(Database& db) {
    // The keys of an update's state are positions in this list; at() throws if one falls outside
    // it.
    const std::vector<QString> names = readHistoryNames(db);
    QStringList lines;
    walkUpdates(db, [&](const UpdateHead& head, const UpdateState& state,
                        const std::vector<quint32>&) {
        // Sorted by name, so the line does not depend on the order in which the state lists its
        // members. A missing figure shows as -1, which no test expects.
        std::map<QString, QString> byName;
        for (const auto& [name, value] : state)
            byName[names.at(name)] =
                QStringLiteral("%1/%2").arg(value.points.value_or(-1)).arg(value.wu.value_or(-1));
        QStringList members;
        for (const auto& [name, figures] : byName)
            members << name + QLatin1Char('=') + figures;
        lines << head.dateText + QStringLiteral(": ") + members.join(QLatin1Char(' '));
        return true;
    });
    return lines;
}

// How many members each update wrote.
QList<int> writtenCounts(Database& db) {
    QList<int> counts;
    walkUpdates(db,
                [&](const UpdateHead&, const UpdateState&, const std::vector<quint32>& changed) {
                    // Counts the members written by the update, not those it can show: an update
                    // that changes Alice alone gives 1 even when its state has three members.
                    counts << int(changed.size());
                    return true;
                });
    return counts;
}

QString historyDump(test::TempDatabase& tmp) {
    // The fixed row order lets two dumps be compared as plain strings, here and for the day totals
    // below, so a change in either table shows.
    Statement select = tmp.db().prepare(QStringLiteral(
        "SELECT jour, pos, plieur, folding, points, wu FROM historique ORDER BY jour, pos"));
    QStringList rows;
    while (select.step()) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << select.text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    Statement days = tmp.db().prepare(
        QStringLiteral("SELECT jour, lignes, points FROM historique_jours ORDER BY jour"));
    while (days.step())
        rows << days.text(0) + QLatin1Char('|') + days.text(1) + QLatin1Char('|') + days.text(2);
    return rows.join(QLatin1Char('\n'));
}

// Three days of hourly summaries: 06:00, 12:00 and 18:00 GMT each day. Alice gains every
// time, Bruno on the first hour of each day only, Chloé never; Denis joins on day 2.
struct HourlyFile {
    QByteArray line1;
    std::vector<Hourly> members;
};
std::vector<HourlyFile> threeDays() {
    std::vector<HourlyFile> files;
    const char* days[] = {"Fri Dec 18", "Sat Dec 19", "Sun Dec 20"};
    const char* hours[] = {"06:00:00", "12:00:00", "18:00:00"};
    for (int d = 0; d < 3; ++d) {
        for (int h = 0; h < 3; ++h) {
            // Runs from 0 to 8 over the nine files, so Alice goes from 50000/100 to 58000/108 and
            // Denis starts at step 3 with 1030/4.
            const int step = d * 3 + h;
            HourlyFile file;
            file.line1 = QByteArray(days[d]) + ' ' + hours[h] + " GMT 2026";
            file.members.push_back({"Alice", 50000 + 1000 * step, 100 + step});
            // Depends on the day only: 40000, 40500, then 41000. Bruno's figures therefore stay
            // the same in the 12:00 and 18:00 files.
            file.members.push_back({"Bruno", 40000 + 500 * d, 80 + d});
            file.members.push_back({"Chloé", 30000, 60});
            if (d >= 1)
                file.members.push_back({"Denis", 1000 + 10 * step, 1 + step});
            files.push_back(file);
        }
    }
    return files;
}

} // namespace

class TestUpdates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void threeUpdatesOfOneDay();
    void sameUpdateAgainIsNothingNew();
    void earlierUpdateAddedInItsPlace();
    void dayBoundaryAndClocksGoingBack();
    void dayFiguresUnchangedByUpdates();
    void keptUpdates_data();
    void keptUpdates();
};

void TestUpdates::initTestCase() {
    qputenv("TZ", "Europe/Paris");
    tzset();
}

void TestUpdates::threeUpdatesOfOneDay() {
    test::TempDatabase tmp;
    QCOMPARE(importSummary(tmp, "Sun Dec 20 08:00:00 GMT 2026",
                           {{"Alice", 3000, 30}, {"Bruno", 2000, 20}, {"Chloé", 1000, 10}})
                 .dateRefusal,
             DateRefusal::None);
    // Bruno gains in this update and not the next; Chloé's work units alone change.
    importSummary(tmp, "Sun Dec 20 09:00:00 GMT 2026",
                  {{"Alice", 3100, 31}, {"Bruno", 2500, 25}, {"Chloé", 1000, 11}});
    const ImportResult third =
        importSummary(tmp, "Sun Dec 20 10:00:00 GMT 2026",
                      {{"Alice", 3200, 32}, {"Bruno", 2500, 25}, {"Chloé", 1000, 11}});
    QCOMPARE(third.dateRefusal, DateRefusal::None);
    QVERIFY(!third.earlierUpdate);
    // The first update writes all three members. The second does too, since a change in work units
    // alone counts (Chloé goes from 10 to 11), and the third writes only Alice.
    QCOMPARE(writtenCounts(tmp.db()), (QList<int>{3, 3, 1}));
    QCOMPARE(updateStates(tmp.db()),
             (QStringList{"20/12/2026 09:00: Alice=3000/30 Bruno=2000/20 Chloé=1000/10",
                          "20/12/2026 10:00: Alice=3100/31 Bruno=2500/25 Chloé=1000/11",
                          "20/12/2026 11:00: Alice=3200/32 Bruno=2500/25 Chloé=1000/11"}));
    const std::vector<UpdateHead> heads = readUpdates(tmp.db());
    QCOMPARE(heads.size(), size_t(3));
    // 3200 + 2500 + 1000: the total includes Bruno and Chloé, whom this update did not write.
    QCOMPARE(heads.back().points, qint64(6700));
    QCOMPARE(heads.back().members, qint64(3));
    // One history day, with the figures of the latest update.
    const std::vector<HistoryDay> days = readHistoryDays(tmp.db());
    QCOMPARE(days.size(), size_t(1));
    QCOMPARE(days.front().points, qint64(6700));
}

void TestUpdates::sameUpdateAgainIsNothingNew() {
    test::TempDatabase tmp;
    importSummary(tmp, "Sun Dec 20 08:00:00 GMT 2026", {{"Alice", 3000, 30}});
    importSummary(tmp, "Sun Dec 20 10:00:00 GMT 2026", {{"Alice", 3200, 32}});
    const QString before = test::dumpAll(tmp) + historyDump(tmp);
    const QStringList states = updateStates(tmp.db());
    // The latest again, and an older one held already: nothing new before any date rule.
    for (const char* line1 : {"Sun Dec 20 10:00:00 GMT 2026", "Sun Dec 20 08:00:00 GMT 2026"}) {
        // The figures differ from the stored ones on purpose: if the import wrote anything, the
        // dumps below would no longer match. The date alone decides that there is nothing new.
        const ImportResult again = importSummary(tmp, line1, {{"Alice", 1, 1}});
        QCOMPARE(again.dateRefusal, DateRefusal::NothingNew);
        QVERIFY(!again.earlierUpdate);
    }
    QCOMPARE(test::dumpAll(tmp) + historyDump(tmp), before);
    QCOMPARE(updateStates(tmp.db()), states);
}

void TestUpdates::earlierUpdateAddedInItsPlace() {
    test::TempDatabase tmp;
    // Bruno has the same figures at 08:00 and 10:00 and others at 09:00: the 10:00 update
    // wrote nothing for him, and must still read 2000 once 09:00 comes in between.
    importSummary(tmp, "Sun Dec 20 08:00:00 GMT 2026", {{"Alice", 3000, 30}, {"Bruno", 2000, 20}});
    importSummary(tmp, "Sun Dec 20 10:00:00 GMT 2026", {{"Alice", 3200, 32}, {"Bruno", 2000, 20}});
    // Taken with 08:00 and 10:00 in place, to prove that the update inserted between them leaves
    // the rankings and the daily history alone.
    const QString before = test::dumpAll(tmp) + historyDump(tmp);
    const ImportResult earlier =
        importSummary(tmp, "Sun Dec 20 09:00:00 GMT 2026",
                      {{"Alice", 3100, 31}, {"Bruno", 2100, 21}, {"Nouveau", 5, 1}});
    QCOMPARE(earlier.dateRefusal, DateRefusal::None);
    QVERIFY(earlier.earlierUpdate);
    // listingDate is the date of the file just imported, while todayDate remains that of the later
    // update already held.
    QCOMPARE(earlier.listingDate, QStringLiteral("20/12/2026 10:00"));
    QCOMPARE(earlier.todayDate, QStringLiteral("20/12/2026 11:00"));
    // The rankings and the history day are as they were.
    QCOMPARE(test::dumpAll(tmp) + historyDump(tmp), before);
    QCOMPARE(updateStates(tmp.db()),
             (QStringList{"20/12/2026 09:00: Alice=3000/30 Bruno=2000/20",
                          "20/12/2026 10:00: Alice=3100/31 Bruno=2100/21 Nouveau=5/1",
                          "20/12/2026 11:00: Alice=3200/32 Bruno=2000/20"}));
    // An earlier day keeps today's rule: refused without --ancien.
    const ImportResult older =
        importSummary(tmp, "Sat Dec 19 10:00:00 GMT 2026", {{"Alice", 2000, 20}});
    QCOMPARE(older.dateRefusal, DateRefusal::Older);
    // The refused file adds no update: the three of the 20th are still the only ones.
    QCOMPARE(readUpdates(tmp.db()).size(), size_t(3));
}

void TestUpdates::dayBoundaryAndClocksGoingBack() {
    test::TempDatabase tmp;
    // Paris: 23:30 on the 20th, then 00:30 on the 21st: two history days.
    importSummary(tmp, "Sun Dec 20 22:30:00 GMT 2026", {{"Alice", 3000, 30}});
    importSummary(tmp, "Sun Dec 20 23:30:00 GMT 2026", {{"Alice", 3100, 31}});
    QCOMPARE(readHistoryDays(tmp.db()).size(), size_t(2));
    // 25 October 2026: 02:30 in Paris twice, an hour apart; and a file in Pacific time.
    test::TempDatabase autumn;
    // 00:30 GMT is 02:30 in summer time and 01:30 GMT is 02:30 again in winter time. The two date
    // texts are equal, so only the instant can tell the updates apart and put them in order.
    importSummary(autumn, "Sun Oct 25 00:30:00 GMT 2026", {{"Alice", 1000, 10}});
    const ImportResult second =
        importSummary(autumn, "Sun Oct 25 01:30:00 GMT 2026", {{"Alice", 1100, 11}});
    QCOMPARE(second.dateRefusal, DateRefusal::None);
    QVERIFY(!second.earlierUpdate);
    // 19:30 PDT on the 24th is 02:30 GMT on the 25th, so 03:30 in Paris and an hour after the
    // second file, although its own text names the day before.
    const ImportResult pacific =
        importSummary(autumn, "Sat Oct 24 19:30:00 PDT 2026", {{"Alice", 1200, 12}});
    QCOMPARE(pacific.dateRefusal, DateRefusal::None);
    QCOMPARE(updateStates(autumn.db()),
             (QStringList{"25/10/2026 02:30: Alice=1000/10", "25/10/2026 02:30: Alice=1100/11",
                          "25/10/2026 03:30: Alice=1200/12"}));
    const std::vector<UpdateHead> heads = readUpdates(autumn.db());
    QCOMPARE(heads.at(1).instant - heads.at(0).instant, qint64(3600));
    QCOMPARE(heads.at(2).instant - heads.at(1).instant, qint64(3600));
}

// Imports the same three days twice, once with every hourly file and once with only the last file
// of each day, and expects the same daily history. The intermediate updates must leave no trace in
// the day figures.
void TestUpdates::dayFiguresUnchangedByUpdates() {
    test::TempDatabase hourly;
    test::TempDatabase daily;
    const std::vector<HourlyFile> files = threeDays();
    for (size_t i = 0; i < files.size(); ++i) {
        QCOMPARE(importSummary(hourly, files[i].line1.constData(), files[i].members).dateRefusal,
                 DateRefusal::None);
        // Picks files 2, 5 and 8, the 18:00 ones.
        if (i % 3 == 2)
            importSummary(daily, files[i].line1.constData(), files[i].members);
    }
    QCOMPARE(historyDump(hourly), historyDump(daily));
    // Today's ranking too; the previous day's is the import before, an hour ago.
    QCOMPARE(hourly.dump(QStringLiteral("vemo_jour")), daily.dump(QStringLiteral("vemo_jour")));
    QCOMPARE(readUpdates(hourly.db()).size(), size_t(9));
}

void TestUpdates::keptUpdates_data() {
    QTest::addColumn<int>("updatesKept");
    QTest::addColumn<int>("daysKept");
    QTest::addColumn<QStringList>("kept"); // the date texts of the updates kept
    // The 19th and 20th keep all three updates. The 18th is outside the two days but keeps its
    // last one, so seven of the nine remain.
    QTest::newRow("every update of the two latest days")
        << 2 << 0 << QStringList{"18/12/2026 19:00", "19/12/2026 07:00", "19/12/2026 13:00",
                                 "19/12/2026 19:00", "20/12/2026 07:00", "20/12/2026 13:00",
                                 "20/12/2026 19:00"};
    QTest::newRow("the latest day's")
        << 1 << 0
        << QStringList{"18/12/2026 19:00", "19/12/2026 19:00", "20/12/2026 07:00",
                       "20/12/2026 13:00", "20/12/2026 19:00"};
    QTest::newRow("0: each day's last")
        << 0 << 0 << QStringList{"18/12/2026 19:00", "19/12/2026 19:00", "20/12/2026 19:00"};
    // Here the history limit wins: 14 days of updates would cover all three days, yet with one
    // history day kept before the latest, the 18th goes entirely, its last update included.
    QTest::newRow("one history day kept before the latest")
        << 14 << 1 << QStringList{"19/12/2026 07:00", "19/12/2026 13:00", "19/12/2026 19:00",
                                  "20/12/2026 07:00", "20/12/2026 13:00", "20/12/2026 19:00"};
}

void TestUpdates::keptUpdates() {
    QFETCH(int, updatesKept);
    QFETCH(int, daysKept);
    QFETCH(QStringList, kept);
    test::TempDatabase pruned;
    test::TempDatabase whole;
    // Both limits are set before the first import, as nothing but the imports runs between here
    // and the final comparison.
    pruned.exec(QStringLiteral("UPDATE parms SET releves_gardes = %1, jours_gardes = %2")
                    .arg(updatesKept)
                    .arg(daysKept));
    // Far more than the three days imported, so this base serves as the reference with all nine
    // updates.
    whole.exec(QStringLiteral("UPDATE parms SET releves_gardes = 1000"));
    for (const HourlyFile& file : threeDays()) {
        importSummary(pruned, file.line1.constData(), file.members);
        importSummary(whole, file.line1.constData(), file.members);
    }
    // Each update kept reads what the same update reads in a base that kept them all.
    const QStringList all = updateStates(whole.db());
    QStringList expected;
    for (const QString& line : all) {
        // The first 16 characters are the date text, as in "18/12/2026 19:00", the form used in
        // the kept column.
        if (kept.contains(line.left(16)))
            expected << line;
    }
    // Whole lines are compared, not just dates. With 0 updates kept, Chloé, whose figures never
    // change after the 07:00 file of the 18th, must still read 30000/60 at 19:00 once that first
    // update is gone.
    QCOMPARE(updateStates(pruned.db()), expected);
}

QTEST_GUILESS_MAIN(TestUpdates)
#include "test_updates.moc"
