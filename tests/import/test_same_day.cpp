/*
 * Checks which two rankings, today's and yesterday's, remain after a series of summaries is
 * imported one by one into a fresh temporary database. Each data row gives the listings in import
 * order, the text expected for both days and the sameDay flag of the last import. The member
 * figures depend only on the listing's first line, so the points in a ranking tell which import it
 * came from. Expected dates are in Paris time, so initTestCase sets the time zone before any row
 * runs.
 */
#include "import/import_run.h"
#include "store/day_dates.h"
#include "store/rankings_store.h"
#include "support/update_files.h"

#include <QtTest>
#include <ctime>

using namespace vemo;

namespace {

// The listings of three days: the evening of the 19th, the morning and noon of the 20th, the
// morning of the 21st (GMT; an hour later in Paris). Alice gains every time; Nouveau comes in
// at noon on the 20th.
std::vector<test::Hourly> membersAt(const QByteArray& line1) {
    static const QMap<QByteArray, qint64> alice{{"Sat Dec 19 18:00:00 GMT 2026", 1000},
                                                {"Sun Dec 20 06:00:00 GMT 2026", 2000},
                                                {"Sun Dec 20 12:00:00 GMT 2026", 3000},
                                                {"Mon Dec 21 06:00:00 GMT 2026", 4000}};
    // A first line that is not a key of the map gives Alice 0 points, so a new listing needs its
    // own entry there, spelled exactly the same.
    std::vector<test::Hourly> members{{"Alice", alice.value(line1), 10}, {"Bruno", 500, 5}};
    if (line1.startsWith("Sun Dec 20 12") || line1.startsWith("Mon"))
        members.push_back({"Nouveau", 5, 1});
    return members;
}

// A day's ranking as "date: name=points ..." in its order.
QString rankingText(Database& db, Day day) {
    QStringList members;
    for (const RankingRow& row : readRanking(db, day, RankingOrder::ByPos))
        members << row.plieur + QLatin1Char('=') + row.points;
    // A day without a ranking gives just ": ", an empty date and no members, which the rows
    // without a previous day expect.
    return readDayDate(db, day) + QStringLiteral(": ") + members.join(QLatin1Char(' '));
}

} // namespace

class TestSameDay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rankings_data();
    void rankings();
};

void TestSameDay::initTestCase() {
    qputenv("TZ", "Europe/Paris");
    // Makes the C library read TZ again; from here 18:00 GMT in December is 19:00 local time.
    tzset();
}

void TestSameDay::rankings_data() {
    QTest::addColumn<QList<QByteArray>>("listings");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("yesterday");
    QTest::addColumn<bool>("sameDay"); // of the last import

    const QByteArray eve = "Sat Dec 19 18:00:00 GMT 2026";
    const QByteArray morning = "Sun Dec 20 06:00:00 GMT 2026";
    const QByteArray noon = "Sun Dec 20 12:00:00 GMT 2026";
    const QByteArray next = "Mon Dec 21 06:00:00 GMT 2026";
    const QString eveRanking = QStringLiteral("19/12/2026 19:00: Alice=1000 Bruno=500");
    const QString noonRanking = QStringLiteral("20/12/2026 13:00: Alice=3000 Bruno=500 Nouveau=5");

    QTest::newRow("first listing")
        << QList<QByteArray>{morning} << QStringLiteral("20/12/2026 07:00: Alice=2000 Bruno=500")
        << QStringLiteral(": ") << false;
    QTest::newRow("morning of a new day rolls over")
        << QList<QByteArray>{eve, morning}
        << QStringLiteral("20/12/2026 07:00: Alice=2000 Bruno=500") << eveRanking << false;
    // Noon takes the morning's place as today's ranking, but yesterday stays the 19th: Alice=1000,
    // not the morning's 2000.
    QTest::newRow("noon of the same day keeps the previous day")
        << QList<QByteArray>{eve, morning, noon} << noonRanking << eveRanking << true;
    QTest::newRow("same day without a previous day")
        << QList<QByteArray>{morning, noon} << noonRanking << QStringLiteral(": ") << true;
    QTest::newRow("next day compares with the latest of the day before")
        << QList<QByteArray>{eve, morning, noon, next}
        << QStringLiteral("21/12/2026 07:00: Alice=4000 Bruno=500 Nouveau=5") << noonRanking
        << false;
    // An earlier update of the day changes neither ranking.
    QTest::newRow("earlier update after noon")
        << QList<QByteArray>{eve, noon, morning} << noonRanking << eveRanking << false;
}

void TestSameDay::rankings() {
    QFETCH(QList<QByteArray>, listings);
    QFETCH(QString, today);
    QFETCH(QString, yesterday);
    QFETCH(bool, sameDay);

    test::TempDatabase tmp;
    ImportResult last;
    for (const QByteArray& line1 : listings) {
        last = test::importSummary(tmp, line1, membersAt(line1));
        QCOMPARE(last.dateRefusal, DateRefusal::None);
    }
    QCOMPARE(rankingText(tmp.db(), Day::Today), today);
    QCOMPARE(rankingText(tmp.db(), Day::Yesterday), yesterday);
    // Only the last import's flag is checked. It is false for a new day and also for an earlier
    // update of the day already held.
    QCOMPARE(last.sameDay, sameDay);
}

QTEST_GUILESS_MAIN(TestSameDay)
#include "test_same_day.moc"
