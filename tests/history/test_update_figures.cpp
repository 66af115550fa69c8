#include "history/member_columns.h"
#include "history/member_table.h"
#include "history/update_figures.h"
#include "support/update_files.h"

#include <QtTest>
#include <ctime>

using namespace vemo;
using test::Hourly;

namespace {

// The latest update: Sunday 20 December 2026 at 12:00 UTC.
const QDateTime kLatest(QDate(2026, 12, 20), QTime(12, 0), Qt::UTC);

const MemberRow* rowOf(const MemberTable& table, const QString& name) {
    for (const MemberRow& row : table.rows) {
        if (row.plieur == name)
            return &row;
    }
    return nullptr;
}

} // namespace

class TestUpdateFigures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void figures_data();
    void figures();
    void scaling_data();
    void scaling();
};

void TestUpdateFigures::initTestCase() {
    qputenv("TZ", "Europe/Paris");
    tzset();
}

void TestUpdateFigures::figures_data() {
    // The updates before the latest, in minutes before it, each with Alice's and Bruno's
    // points; at the latest Alice has 10 000 and Bruno 5 000.
    QTest::addColumn<QList<int>>("minutesBefore");
    QTest::addColumn<QList<qint64>>("alice");
    QTest::addColumn<QList<qint64>>("bruno");
    QTest::addColumn<QString>("aliceLast");
    QTest::addColumn<QString>("brunoLast");
    QTest::addColumn<QString>("alicePace");
    QTest::addColumn<QString>("brunoPace");

    QTest::newRow("an hour apart, a day before exactly")
        << QList<int>{24 * 60, 60} << QList<qint64>{7600, 9900} << QList<qint64>{4000, 5000}
        << "100"
        << "0"
        << "2400"
        << "1000";
    // Bruno gained in the update before and not in the latest.
    QTest::newRow("three hours: still compared")
        << QList<int>{24 * 60, 180} << QList<qint64>{7600, 9000} << QList<qint64>{4000, 5000}
        << "1000"
        << "0"
        << "2400"
        << "1000";
    QTest::newRow("more than three hours: no last update")
        << QList<int>{24 * 60, 181} << QList<qint64>{7600, 9000} << QList<qint64>{4000, 5000} << ""
        << ""
        << "2400"
        << "1000";
    QTest::newRow("the nearest of two, after the 24 hours: 23 h 30, scaled")
        << QList<int>{25 * 60, 23 * 60 + 30, 60} << QList<qint64>{7000, 7650, 9900}
        << QList<qint64>{4000, 4000, 5000} << "100"
        << "0"
        << "2400"
        << "1021";
    QTest::newRow("20 hours, scaled")
        << QList<int>{20 * 60} << QList<qint64>{8000} << QList<qint64>{4999} << ""
        << ""
        << "2400"
        << "1";
    QTest::newRow("over 28 hours: no pace")
        << QList<int>{28 * 60 + 1, 60} << QList<qint64>{7600, 9900} << QList<qint64>{4000, 5000}
        << "100"
        << "0"
        << ""
        << "";
    QTest::newRow("no update before") << QList<int>{} << QList<qint64>{} << QList<qint64>{} << ""
                                      << ""
                                      << ""
                                      << "";
}

void TestUpdateFigures::figures() {
    QFETCH(QList<int>, minutesBefore);
    QFETCH(QList<qint64>, alice);
    QFETCH(QList<qint64>, bruno);
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral("UPDATE parms SET releves_gardes = 30"));
    for (qsizetype i = 0; i < minutesBefore.size(); ++i) {
        const QDateTime at = kLatest.addSecs(-60 * qint64(minutesBefore[i]));
        QCOMPARE(test::importSummary(tmp, test::summaryLine1(at),
                                     {{"Alice", alice[i], 10}, {"Bruno", bruno[i], 5 + i}})
                     .dateRefusal,
                 DateRefusal::None);
    }
    QCOMPARE(test::importSummary(tmp, test::summaryLine1(kLatest),
                                 {{"Alice", 10000, 11}, {"Bruno", 5000, 20}})
                 .dateRefusal,
             DateRefusal::None);
    const MemberTable table = readMemberTable(tmp.db());
    const MemberRow* a = rowOf(table, QStringLiteral("Alice"));
    const MemberRow* b = rowOf(table, QStringLiteral("Bruno"));
    QVERIFY(a && b);
    QTEST(memberCell(*a, MemberColumn::LastUpdate, NumberStyle::Plain), "aliceLast");
    QTEST(memberCell(*b, MemberColumn::LastUpdate, NumberStyle::Plain), "brunoLast");
    QTEST(memberCell(*a, MemberColumn::Pace24h, NumberStyle::Plain), "alicePace");
    QTEST(memberCell(*b, MemberColumn::Pace24h, NumberStyle::Plain), "brunoPace");
}

void TestUpdateFigures::scaling_data() {
    QTest::addColumn<qint64>("gain");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("scaled");
    QTest::newRow("a day") << qint64(1000) << qint64(86400) << qint64(1000);
    QTest::newRow("half up") << qint64(1) << qint64(2 * 86400) << qint64(1);
    QTest::newRow("below half") << qint64(1) << qint64(3 * 86400) << qint64(0);
    QTest::newRow("a loss, half away from zero") << qint64(-1) << qint64(2 * 86400) << qint64(-1);
    QTest::newRow("large") << qint64(9000000000000000LL) << qint64(90000)
                           << qint64(8640000000000000LL);
}

void TestUpdateFigures::scaling() {
    QFETCH(qint64, gain);
    QFETCH(qint64, seconds);
    QTEST(scaledTo24Hours(gain, seconds), "scaled");
}

QTEST_GUILESS_MAIN(TestUpdateFigures)
#include "test_update_figures.moc"
