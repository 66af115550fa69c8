#include "fixture_days.h"
#include "progression/progression.h"
#include "progression/progression_table.h"
#include "store/database.h"
#include "support/test_db.h"

#include <QtTest>
#include <limits>

using namespace vemo;

Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

QList<qint64> positionsOf(const Progression& p, const std::vector<int>& order) {
    QList<qint64> positions;
    for (int i : order)
        positions << p.rows[size_t(i)].pos;
    return positions;
}

Progression fixtureProgression() {
    return compareDays(fixture::today(), fixture::yesterday(), QStringLiteral("13/03/2024"),
                       QStringLiteral("12/03/2024"));
}

void insertRow(test::TempDatabase& tmp, const QString& table, const RankingRow& row) {
    Statement insert = tmp.db().prepare(
        QStringLiteral("INSERT INTO %1 (pos, plieur, folding, points, WU, \"qv-ref\") "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
            .arg(table));
    insert.bind(1, row.pos).bind(2, row.plieur).bind(3, row.folding).bind(4, row.points);
    insert.bind(5, row.wu).bind(6, row.qvRef).run();
}

} // namespace

class TestProgressionRules : public QObject {
    Q_OBJECT
private slots:
    void readGroupedNumber_data();
    void readGroupedNumber();
    void memberChanges_data();
    void memberChanges();
    void wideNumbers_data();
    void wideNumbers();
    void wideTotals();
    void departed();
    void totals();
    void emptyPreviousDay();
    void emptyToday();
    void sorting_data();
    void sorting();
    void largestGains_data();
    void largestGains();
    void readsBothDaysInStorageOrder();
    void registerNamesAreOneMember();
};

void TestProgressionRules::readGroupedNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("expected");
    const std::optional<qint64> none;
    auto n = [](qint64 v) { return std::optional<qint64>(v); };

    QTest::newRow("bare digits") << "1234567" << n(1234567);
    QTest::newRow("zero") << "0" << n(0);
    QTest::newRow("blanks") << "1 234 567" << n(1234567);
    QTest::newRow("no-break blank") << QStringLiteral("12\u00A0345") << n(12345);
    QTest::newRow("narrow no-break blank") << QStringLiteral("1\u202F000\u202F000") << n(1000000);
    QTest::newRow("dots") << "1.234.567" << n(1234567);
    QTest::newRow("commas") << "9,876" << n(9876);
    QTest::newRow("blanks around") << QStringLiteral("  \u00A042 ") << n(42);
    QTest::newRow("minus") << "-1 500" << n(-1500);
    QTest::newRow("plus") << "+7" << n(7);
    QTest::newRow("empty") << "" << none;
    QTest::newRow("blank only") << "   " << none;
    QTest::newRow("letters") << "n/a" << none;
    QTest::newRow("digits then letters") << "12abc" << none;
    QTest::newRow("decimal dot") << "1234.5" << none;
    QTest::newRow("decimal comma") << "1234,56" << none;
    QTest::newRow("dot and comma mixed") << "1.234,567" << none;
    QTest::newRow("short group") << "1 23" << none;
    QTest::newRow("long first group") << "1234 567" << none;
    QTest::newRow("doubled separator") << "1  234" << none;
    QTest::newRow("leading separator") << ".123" << none;
    QTest::newRow("trailing separator") << "123." << none;
    QTest::newRow("sign alone") << "-" << none;
    QTest::newRow("too large") << "99999999999999999999" << none;
    QTest::newRow("largest") << "9223372036854775807" << n(9223372036854775807LL);
    QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662") << none;
}

void TestProgressionRules::readGroupedNumber() {
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(vemo::readGroupedNumber(text), expected);
}

void TestProgressionRules::memberChanges_data() {
    QTest::addColumn<int>("index"); // today's members in the order of their first rows
    QTest::addColumn<qint64>("pos");
    QTest::addColumn<QString>("evolution");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("gain");
    QTest::addColumn<QString>("gainWu");
    QTest::addColumn<int>("evolutionTrend");
    QTest::addColumn<int>("gainTrend");

    QTest::newRow("climber") << 0 << qint64(1) << "+2"
                             << "10500"
                             << "2500"
                             << "5" << 1 << 1;
    QTest::newRow("falls a place, still gains") << 1 << qint64(2) << "-1"
                                                << "10200"
                                                << "200"
                                                << "1" << -1 << 1;
    QTest::newRow("no gain") << 2 << qint64(3) << "-1"
                             << "9000"
                             << "0"
                             << "0" << -1 << 0;
    // Twice each day: one member, its points and work units summed, its best position (4
    // both days), its first row's register number.
    QTest::newRow("name twice each day: one member") << 3 << qint64(4) << "0"
                                                     << "9700"
                                                     << "-300"
                                                     << "-4" << 0 << -1;
    QTest::newRow("new member") << 4 << qint64(5) << "nouveau"
                                << "700"
                                << ""
                                << "" << 0 << 0;
    QTest::newRow("previous points unreadable") << 5 << qint64(7) << "0"
                                                << "2500"
                                                << "?"
                                                << "5" << 0 << 0;
    QTest::newRow("points unreadable, new") << 6 << qint64(8) << "nouveau"
                                            << "?"
                                            << ""
                                            << "" << 0 << 0;
    QTest::newRow("letter case differs: new") << 7 << qint64(9) << "nouveau"
                                              << "50"
                                              << ""
                                              << "" << 0 << 0;
    QTest::newRow("faller") << 8 << qint64(10) << "-1"
                            << "1900"
                            << "-100"
                            << "0" << -1 << -1;
}

void TestProgressionRules::memberChanges() {
    QFETCH(int, index);
    QFETCH(qint64, pos);
    QFETCH(QString, evolution);
    QFETCH(QString, points);
    QFETCH(QString, gain);
    QFETCH(QString, gainWu);
    QFETCH(int, evolutionTrend);
    QFETCH(int, gainTrend);

    const Progression p = fixtureProgression();
    QCOMPARE(p.rows.size(), size_t(9));
    const ProgressionRow& row = p.rows[size_t(index)];
    QCOMPARE(row.pos, pos);
    auto cell = [&](ProgressionColumn c) { return progressionCell(row, c, NumberStyle::Plain); };
    QCOMPARE(cell(ProgressionColumn::Evolution), evolution);
    QCOMPARE(cell(ProgressionColumn::Points), points);
    QCOMPARE(cell(ProgressionColumn::Gain), gain);
    QCOMPARE(cell(ProgressionColumn::GainWu), gainWu);
    QCOMPARE(progressionTrend(row, ProgressionColumn::Evolution), evolutionTrend);
    QCOMPARE(progressionTrend(row, ProgressionColumn::Gain), gainTrend);
    QCOMPARE(progressionTrend(row, ProgressionColumn::Points), 0);
}

// Points, work units and positions past 2^31 exist: every change is a 64-bit number, and one
// that not even 64 bits hold reads "?" rather than a wrapped value.
void TestProgressionRules::wideNumbers_data() {
    QTest::addColumn<qint64>("posBefore");
    QTest::addColumn<QString>("pointsBefore");
    QTest::addColumn<QString>("wuBefore");
    QTest::addColumn<qint64>("posNow");
    QTest::addColumn<QString>("pointsNow");
    QTest::addColumn<QString>("wuNow");
    QTest::addColumn<QStringList>("cells"); // Évol., Points, Gain, WU, Gain WU, plain
    QTest::addColumn<int>("evolutionTrend");
    QTest::addColumn<int>("gainTrend");
    const qint64 max = std::numeric_limits<qint64>::max();

    QTest::newRow("gain past 2^31")
        << qint64(1) << "2 147 483 647"
        << "10" << qint64(1) << "4 294 967 296"
        << "11" << QStringList{"0", "4294967296", "2147483649", "11", "1"} << 0 << 1;
    QTest::newRow("loss past 2^31")
        << qint64(1) << "5 000 000 000"
        << "10" << qint64(2) << "1 000"
        << "10" << QStringList{"-1", "1000", "-4999999000", "10", "0"} << -1 << -1;
    QTest::newRow("climb past 2^31")
        << qint64(3000000000) << "1"
        << "1" << qint64(1) << "2"
        << "1" << QStringList{"+2999999999", "2", "1", "1", "0"} << 1 << 1;
    QTest::newRow("fall past 2^32")
        << qint64(1) << "1"
        << "1" << qint64(4294967297) << "1"
        << "1" << QStringList{"-4294967296", "1", "0", "1", "0"} << -1 << 0;
    QTest::newRow("work units past 2^31")
        << qint64(1) << "1"
        << "10" << qint64(1) << "1"
        << "3.000.000.000" << QStringList{"0", "1", "0", "3000000000", "2999999990"} << 0 << 0;
    QTest::newRow("largest points, no change")
        << qint64(1) << "9223372036854775807"
        << "1" << qint64(1) << "9223372036854775807"
        << "1" << QStringList{"0", "9223372036854775807", "0", "1", "0"} << 0 << 0;
    QTest::newRow("gain beyond 64 bits")
        << qint64(1) << "-9 223 372 036 854 775 807"
        << "1" << qint64(1) << "9 223 372 036 854 775 807"
        << "1" << QStringList{"0", "9223372036854775807", "?", "1", "0"} << 0 << 0;
    QTest::newRow("positions beyond 64 bits apart")
        << max << "1"
        << "1" << -max << "1"
        << "1" << QStringList{"?", "1", "0", "1", "0"} << 0 << 0;
}

void TestProgressionRules::wideNumbers() {
    QFETCH(qint64, posBefore);
    QFETCH(QString, pointsBefore);
    QFETCH(QString, wuBefore);
    QFETCH(qint64, posNow);
    QFETCH(QString, pointsNow);
    QFETCH(QString, wuNow);
    QFETCH(QStringList, cells);
    QFETCH(int, evolutionTrend);
    QFETCH(int, gainTrend);
    const Progression p =
        compareDays({fixture::row(posNow, QStringLiteral("Géant"), pointsNow, wuNow)},
                    {fixture::row(posBefore, QStringLiteral("Géant"), pointsBefore, wuBefore)});
    QCOMPARE(p.rows.size(), size_t(1));
    const ProgressionRow& row = p.rows.front();
    using C = ProgressionColumn;
    const QStringList shown{progressionCell(row, C::Evolution, NumberStyle::Plain),
                            progressionCell(row, C::Points, NumberStyle::Plain),
                            progressionCell(row, C::Gain, NumberStyle::Plain),
                            progressionCell(row, C::Wu, NumberStyle::Plain),
                            progressionCell(row, C::GainWu, NumberStyle::Plain)};
    QCOMPARE(shown, cells);
    QCOMPARE(progressionTrend(row, C::Evolution), evolutionTrend);
    QCOMPARE(progressionTrend(row, C::Gain), gainTrend);
}

void TestProgressionRules::wideTotals() {
    const Progression p = compareDays(
        {fixture::row(1, QStringLiteral("A"), QStringLiteral("6 000 000 000"), QStringLiteral("1")),
         fixture::row(2, QStringLiteral("B"), QStringLiteral("3 500 000 000"),
                      QStringLiteral("1"))},
        {fixture::row(1, QStringLiteral("A"), QStringLiteral("3 000 000 000"), QStringLiteral("1")),
         fixture::row(2, QStringLiteral("B"), QStringLiteral("500 000 000"), QStringLiteral("1"))});
    QCOMPARE(p.totals.pointsGained, qint64(6000000000));
    QCOMPARE(p.totals.gainers, 2);
    QCOMPARE(vemo::largestGains(p, 2), (std::vector<int>{0, 1}));
    QCOMPARE(formatWholeNumber(p.totals.pointsGained, NumberStyle::Grouped),
             QStringLiteral("6\u202F000\u202F000\u202F000"));
}

void TestProgressionRules::departed() {
    const Progression p = fixtureProgression();
    // Twin, three rows the day before and two today, is one member there both days.
    QCOMPARE(p.departed.size(), size_t(1));
    QCOMPARE(p.departed[0].pos, qint64(6));
    QCOMPARE(p.departed[0].plieur, QStringLiteral("Gone"));
    QCOMPARE(p.departed[0].points, std::optional<qint64>(3000));
    QCOMPARE(departedCell(p.departed[0], 2, NumberStyle::Grouped), QStringLiteral("3\u202F000"));
}

void TestProgressionRules::totals() {
    const ProgressionTotals t = fixtureProgression().totals;
    QCOMPARE(t.dateToday, QStringLiteral("13/03/2024"));
    QCOMPARE(t.dateYesterday, QStringLiteral("12/03/2024"));
    // 2500 + 200 + 0 - 300 - 100; the unreadable cell counts as no gain.
    QCOMPARE(t.pointsGained, qint64(2300));
    QCOMPARE(t.gainers, 2);
    QCOMPARE(t.newcomers, 3);
    QCOMPARE(t.departed, 1);
}

void TestProgressionRules::emptyPreviousDay() {
    const Progression p = compareDays(fixture::today(), {});
    QVERIFY(!p.nothingToCompare());
    for (const ProgressionRow& row : p.rows) {
        QVERIFY(row.isNew());
        QCOMPARE(progressionCell(row, ProgressionColumn::Evolution, NumberStyle::Plain),
                 QStringLiteral("nouveau"));
    }
    QCOMPARE(p.totals.newcomers, 9);
    QCOMPARE(p.totals.pointsGained, qint64(0));
    QCOMPARE(p.totals.gainers, 0);
    QCOMPARE(p.totals.departed, 0);
}

void TestProgressionRules::emptyToday() {
    const Progression p = compareDays({}, fixture::yesterday());
    QVERIFY(p.nothingToCompare());
    QCOMPARE(p.totals.newcomers, 0);
    QCOMPARE(p.totals.pointsGained, qint64(0));
}

void TestProgressionRules::sorting_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QList<qint64>>("positions");
    const auto asc = Qt::AscendingOrder;
    const auto desc = Qt::DescendingOrder;
    using C = ProgressionColumn;

    // Cells without a number come last either way, in today's order.
    QTest::newRow("gain, largest first")
        << int(C::Gain) << desc << QList<qint64>{1, 2, 3, 10, 4, 5, 7, 8, 9};
    QTest::newRow("gain, smallest first")
        << int(C::Gain) << asc << QList<qint64>{4, 10, 3, 2, 1, 5, 7, 8, 9};
    QTest::newRow("évol., climbers first")
        << int(C::Evolution) << desc << QList<qint64>{1, 4, 7, 2, 3, 10, 5, 8, 9};
    QTest::newRow("pos") << int(C::Pos) << asc << QList<qint64>{1, 2, 3, 4, 5, 7, 8, 9, 10};
    QTest::newRow("pos, reversed")
        << int(C::Pos) << desc << QList<qint64>{10, 9, 8, 7, 5, 4, 3, 2, 1};
    QTest::newRow("points, as numbers")
        << int(C::Points) << desc << QList<qint64>{1, 2, 4, 3, 7, 10, 5, 9, 8};
    QTest::newRow("plieur, letter case aside")
        << int(C::Plieur) << asc << QList<qint64>{2, 9, 3, 7, 1, 10, 5, 8, 4};
    QTest::newRow("plieur, reversed")
        << int(C::Plieur) << desc << QList<qint64>{4, 8, 5, 10, 1, 7, 3, 9, 2};
    QTest::newRow("qv-ref, as numbers")
        << int(C::QvRef) << asc << QList<qint64>{2, 4, 1, 10, 7, 3, 5, 8, 9};
    QTest::newRow("wu") << int(C::Wu) << desc << QList<qint64>{2, 4, 3, 1, 7, 10, 5, 8, 9};
    QTest::newRow("gain wu") << int(C::GainWu) << desc << QList<qint64>{1, 7, 2, 3, 10, 4, 5, 8, 9};
}

void TestProgressionRules::sorting() {
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QList<qint64>, positions);
    const Progression p = fixtureProgression();
    QCOMPARE(positionsOf(p, sortProgression(p, ProgressionColumn(column), order)), positions);
}

void TestProgressionRules::largestGains_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qint64>>("positions");
    QTest::newRow("one") << 1 << QList<qint64>{1};
    // Only rises: no zero, no loss, no unknown.
    QTest::newRow("more than there are") << 20 << QList<qint64>{1, 2};
    QTest::newRow("none") << 0 << QList<qint64>{};
}

void TestProgressionRules::largestGains() {
    QFETCH(int, count);
    QFETCH(QList<qint64>, positions);
    const Progression p = fixtureProgression();
    QCOMPARE(positionsOf(p, vemo::largestGains(p, count)), positions);
}

void TestProgressionRules::readsBothDaysInStorageOrder() {
    // A name twice on both days, stored out of position order: one member, its rows added
    // up, its best position; the ranking tables keep both rows.
    test::TempDatabase tmp;
    insertRow(tmp, QStringLiteral("vemo_hier"),
              fixture::row(5, QStringLiteral("Twin"), QStringLiteral("50"), QStringLiteral("5")));
    insertRow(tmp, QStringLiteral("vemo_hier"),
              fixture::row(2, QStringLiteral("Twin"), QStringLiteral("80"), QStringLiteral("8")));
    insertRow(tmp, QStringLiteral("vemo_jour"),
              fixture::row(3, QStringLiteral("Twin"), QStringLiteral("81"), QStringLiteral("8"),
                           QStringLiteral("4")));
    insertRow(tmp, QStringLiteral("vemo_jour"),
              fixture::row(1, QStringLiteral("Twin"), QStringLiteral("60"), QStringLiteral("6")));
    tmp.exec(QStringLiteral("UPDATE \"date-vemo-j\" SET date = '13/03/2024'"));
    tmp.exec(QStringLiteral("UPDATE \"date-vemo-j-1\" SET date = '12/03/2024'"));

    const Progression p = readProgression(tmp.db());
    QCOMPARE(p.rows.size(), size_t(1));
    QCOMPARE(p.rows[0].pos, qint64(1));
    QCOMPARE(p.rows[0].previousPos, std::optional<qint64>(2));
    QCOMPARE(p.rows[0].points, std::optional<qint64>(141));
    QCOMPARE(p.rows[0].gain(), std::optional<qint64>(11));
    QCOMPARE(p.rows[0].gainWu(), std::optional<qint64>(1));
    QCOMPARE(p.rows[0].qvRef, QStringLiteral("4")); // its first row's
    QVERIFY(p.departed.empty());
    QCOMPARE(countRanking(tmp.db(), Day::Today), qint64(2));
    QCOMPARE(countRanking(tmp.db(), Day::Yesterday), qint64(2));
    QCOMPARE(p.totals.dateToday, QStringLiteral("13/03/2024"));
    QCOMPARE(p.totals.dateYesterday, QStringLiteral("12/03/2024"));
}

// The names one register number has had are one member: a rename between the two days is no
// departure and no newcomer.
void TestProgressionRules::registerNamesAreOneMember() {
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral("INSERT INTO plieurs VALUES (12, 'JP_Dupré_FR', '')"));
    tmp.exec(QStringLiteral("INSERT INTO plieurs_noms VALUES (12, 'Jean-Pierre_Dupré', '')"));
    insertRow(tmp, QStringLiteral("vemo_hier"),
              fixture::row(1, QStringLiteral("Jean-Pierre_Dupré"), QStringLiteral("15 907 181"),
                           QStringLiteral("100")));
    insertRow(tmp, QStringLiteral("vemo_hier"),
              fixture::row(2, QStringLiteral("Autre"), QStringLiteral("10"), QStringLiteral("1")));
    insertRow(tmp, QStringLiteral("vemo_jour"),
              fixture::row(1, QStringLiteral("JP_Dupré_FR"), QStringLiteral("15 990 000"),
                           QStringLiteral("104"), QStringLiteral("12")));
    insertRow(tmp, QStringLiteral("vemo_jour"),
              fixture::row(2, QStringLiteral("Autre"), QStringLiteral("12"), QStringLiteral("1")));

    const Progression p = readProgression(tmp.db());
    QCOMPARE(p.rows.size(), size_t(2));
    QCOMPARE(p.rows[0].plieur, QStringLiteral("JP_Dupré_FR"));
    QCOMPARE(p.rows[0].gain(), std::optional<qint64>(82819));
    QCOMPARE(p.totals.newcomers, 0);
    QCOMPARE(p.totals.departed, 0);
    QCOMPARE(p.totals.pointsGained, qint64(82821));
    // Without the register the two names are two members.
    const Progression plain =
        compareDays(readRanking(tmp.db(), Day::Today, RankingOrder::Storage),
                    readRanking(tmp.db(), Day::Yesterday, RankingOrder::Storage));
    QCOMPARE(plain.totals.newcomers, 1);
    QCOMPARE(plain.totals.departed, 1);
}

QTEST_GUILESS_MAIN(TestProgressionRules)
#include "test_progression_rules.moc"
