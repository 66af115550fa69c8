#include "formats/vemo_list_source.h"
#include "import/import_run.h"
#include "store/history_store.h"
#include "support/day_reading.h"
#include "support/import_fixture.h"

#include <QtTest>

using namespace vemo;

Q_DECLARE_METATYPE(RankingOrder)

namespace {

// The history as the view reads it back: day, position, name, points, work units.
QString historyDump(test::TempDatabase& tmp) {
    Statement select = tmp.db().prepare(QStringLiteral(
        "SELECT jour, pos, plieur, points, wu FROM historique ORDER BY jour, pos, plieur"));
    QStringList rows;
    while (select.step())
        rows << QStringList{select.text(0), select.text(1), select.text(2), select.text(3),
                            select.text(4)}
                    .join(QLatin1Char('|'));
    return rows.join(QLatin1Char('\n'));
}

// One earlier day of the history, of one member.
void seedHistoryDay(test::TempDatabase& tmp, const QDate& day, const QString& plieur) {
    Transaction transaction(tmp.db());
    HistoryDayWriter writer(tmp.db());
    writer.add(1, plieur, 1, 100, 1);
    writer.finish(day);
    transaction.commit();
}

ImportResult importJourCourt(Database& db, RankingOrder order,
                             const ImportProgress& progress = {}) {
    VemoListSource source(test::dataFile(QStringLiteral("jour_court.txt")));
    ImportResult result = runImport(db, source, order, progress);
    if (result.refused)
        qFatal("%s", qPrintable(source.refusalMessage()));
    return result;
}

} // namespace

class TestImportRun : public QObject {
    Q_OBJECT
private slots:
    void rollOverAndLoad_data();
    void rollOverAndLoad();
    void firstRowNotDummy();
    void noRowForTodaysDate();
    void progress();
    void noSixteenBitLimit();
    void engineFailureChangesNothing_data();
    void engineFailureChangesNothing();
    void endMessage();
    void writesTheHistoryDay_data();
    void writesTheHistoryDay();
    void undatedListStaysOutOfTheHistory();
};

void TestImportRun::rollOverAndLoad_data() {
    QTest::addColumn<RankingOrder>("order");
    QTest::addColumn<bool>("byPos");
    QTest::newRow("fresh start: by position") << RankingOrder::ByPos << true;
    QTest::newRow("after an import: as stored") << RankingOrder::Storage << false;
}

void TestImportRun::rollOverAndLoad() {
    QFETCH(RankingOrder, order);
    QFETCH(bool, byPos);
    test::TempDatabase tmp;
    test::seedDay(tmp);
    const QString todayBefore = tmp.dump(QStringLiteral("vemo_jour"));
    const QString plieurs = tmp.dump(QStringLiteral("plieurs"));
    const QString actifs = tmp.dump(QStringLiteral("actifs"));
    const QString parms = tmp.dump(QStringLiteral("parms"));
    const QStringList schema = test::schemaOf(tmp);

    const ImportResult result = importJourCourt(tmp.db(), order);

    QCOMPARE(result.rowsCopied, qint64(3));
    QCOMPARE(result.linesLoaded, qint64(6));
    QCOMPARE(result.namesNotFound, qint64(3));
    // Yesterday is today as it was, every column, in the roll-over's order.
    QCOMPARE(tmp.dump(QStringLiteral("vemo_hier")),
             byPos ? test::reversedLines(todayBefore) : todayBefore);
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), test::todayAfterJourCourt());
    // A name twice not found gives two records; the dummy row stays first.
    QCOMPARE(tmp.dump(QStringLiteral("missing")), test::missingAfterJourCourt());
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j-1")), QStringLiteral("13/03/2024 06:00"));
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), QStringLiteral("14/03/2024 06:00"));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")), plieurs);
    QCOMPARE(tmp.dump(QStringLiteral("actifs")), actifs);
    QCOMPARE(tmp.dump(QStringLiteral("parms")), parms);
    QCOMPARE(test::schemaOf(tmp), schema); // every index built again

    // What a next start sees.
    tmp.reopen();
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), test::todayAfterJourCourt());
}

void TestImportRun::firstRowNotDummy() {
    test::TempDatabase tmp;
    test::seedDay(tmp);
    tmp.exec(
        QStringLiteral("DELETE FROM missing;"
                       "INSERT INTO missing (plieur, folding) VALUES ('Dummy', 0), ('X', 1);"));
    importJourCourt(tmp.db(), RankingOrder::ByPos);
    const QString missing = tmp.dump(QStringLiteral("missing"));
    QVERIFY2(!missing.contains(QStringLiteral("Dummy")), qPrintable(missing));
    QVERIFY2(!missing.contains(QStringLiteral("X|1")), qPrintable(missing));
    QVERIFY(missing.endsWith(QStringLiteral("Élise_Müller|347\nInconnu|348\nInconnu|349")));
}

void TestImportRun::noRowForTodaysDate() {
    test::TempDatabase tmp;
    test::seedDay(tmp);
    tmp.exec(QStringLiteral("DELETE FROM \"date-vemo-j\""));
    importJourCourt(tmp.db(), RankingOrder::ByPos);
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), QStringLiteral("14/03/2024 06:00"));
    QCOMPARE(tmp.count(QStringLiteral("date-vemo-j-1")), qint64(1));
}

void TestImportRun::progress() {
    test::TempDatabase tmp;
    test::seedDay(tmp);
    QStringList seen;
    importJourCourt(tmp.db(), RankingOrder::ByPos, [&seen](ImportStage stage, qint64 done) {
        seen << (stage == ImportStage::Copy ? QStringLiteral("copie %1") : QStringLiteral("%1"))
                    .arg(done);
    });
    QCOMPARE(seen, (QStringList{"copie 3", "1", "2", "3", "4", "5", "6"}));
}

void TestImportRun::noSixteenBitLimit() {
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_jour"), 40000);
    std::vector<DayRow> rows;
    for (int i = 1; i <= 40000; ++i) {
        DayRow row;
        row.pos = i;
        row.folding = 100000 + i;
        row.plieur = QStringLiteral("N%1").arg(i);
        row.line = i;
        rows.push_back(row);
    }
    test::RowsSource source(std::move(rows), QString());
    const ImportResult result = runImport(tmp.db(), source, RankingOrder::ByPos);
    QCOMPARE(result.rowsCopied, qint64(40000));
    QCOMPARE(result.linesLoaded, qint64(40000));
    QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(40000));
    QCOMPARE(tmp.count(QStringLiteral("missing")), qint64(40001));
    QVERIFY(tmp.dump(QStringLiteral("vemo_jour"))
                .endsWith(QStringLiteral("40000|N40000|140000|||???|")));
}

void TestImportRun::engineFailureChangesNothing_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<qint64>("line");
    const QString raise = QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refus de test'); END");
    QTest::newRow("clean-up of missing") << "BEFORE DELETE ON missing" + raise << qint64(0);
    QTest::newRow("roll-over copy") << "BEFORE INSERT ON vemo_hier" + raise << qint64(0);
    QTest::newRow("date roll-over") << "BEFORE UPDATE ON \"date-vemo-j-1\"" + raise << qint64(0);
    QTest::newRow("a missing record")
        << QStringLiteral("BEFORE INSERT ON missing WHEN NEW.plieur = 'Élise_Müller'") + raise
        << qint64(8);
    QTest::newRow("a row of today")
        << "BEFORE INSERT ON vemo_jour WHEN NEW.plieur = 'O''Neil'" + raise << qint64(11);
    QTest::newRow("today's date") << "BEFORE UPDATE ON \"date-vemo-j\"" + raise << qint64(0);
    QTest::newRow("the history's rows")
        << "BEFORE INSERT ON historique_lignes" + raise << qint64(0);
    QTest::newRow("the history's day") << "BEFORE INSERT ON historique_jours" + raise << qint64(0);
}

void TestImportRun::engineFailureChangesNothing() {
    QFETCH(QString, trigger);
    QFETCH(qint64, line);
    test::TempDatabase tmp;
    test::seedDay(tmp);
    seedHistoryDay(tmp, QDate(2024, 3, 13), QStringLiteral("Hier"));
    tmp.exec(QStringLiteral("CREATE TRIGGER refus ") + trigger);
    const QString before = test::dumpAll(tmp);
    const QString historyBefore = historyDump(tmp);
    const QStringList schema = test::schemaOf(tmp);

    bool failed = false;
    try {
        importJourCourt(tmp.db(), RankingOrder::ByPos);
    } catch (const ImportFailure& failure) {
        failed = true;
        QCOMPARE(failure.code(), 19); // the engine's constraint error
        QCOMPARE(failure.text(), QStringLiteral("refus de test"));
        QCOMPARE(failure.line(), line);
        const QString message = importFailureMessage(QStringLiteral("jour.txt"), failure);
        QVERIFY2(message.contains(QStringLiteral("Erreur 19 : refus de test")),
                 qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("« jour.txt »")));
        QCOMPARE(message.contains(QStringLiteral("(ligne %1)").arg(line)), line > 0);
    }
    QVERIFY(failed);
    QCOMPARE(test::dumpAll(tmp), before);
    QCOMPARE(historyDump(tmp), historyBefore);
    QCOMPARE(test::schemaOf(tmp), schema);

    // Nothing is left half-open: the same import goes through once the fault is gone.
    tmp.exec(QStringLiteral("DROP TRIGGER refus"));
    importJourCourt(tmp.db(), RankingOrder::ByPos);
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), test::todayAfterJourCourt());
}

void TestImportRun::endMessage() {
    QCOMPARE(timeOfDayText(QTime(13, 58, 50)), QStringLiteral("13:58:50"));
    QCOMPARE(importEndMessage(QStringLiteral("13:58:50"), QStringLiteral("13:59:12")),
             QStringLiteral("Mise à jour terminée. 13:58:50 - 13:59:12"));
}

void TestImportRun::writesTheHistoryDay_data() {
    QTest::addColumn<QString>("earlierDay"); // yyyy-MM-dd of a day already there, or empty
    QTest::addColumn<int>("daysKept");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("earlierLeft"); // what stays of that day

    const QString hier = QStringLiteral("2024-03-13|1|Hier|100|1");
    QTest::newRow("first day") << QString() << 0 << false << 0 << QString();
    QTest::newRow("a day before it") << "2024-03-13" << 0 << false << 0 << hier;
    QTest::newRow("the same day again: replaced") << "2024-03-14" << 0 << true << 0 << QString();
    QTest::newRow("kept: the day exactly within") << "2024-03-13" << 1 << false << 0 << hier;
    QTest::newRow("older than the days kept") << "2024-03-12" << 1 << false << 1 << QString();
    QTest::newRow("0 keeps every day")
        << "2020-01-01" << 0 << false << 0 << QStringLiteral("2020-01-01|1|Hier|100|1");
}

void TestImportRun::writesTheHistoryDay() {
    QFETCH(QString, earlierDay);
    QFETCH(int, daysKept);
    QFETCH(bool, replaced);
    QFETCH(int, removed);
    QFETCH(QString, earlierLeft);
    test::TempDatabase tmp;
    test::seedDay(tmp);
    tmp.exec(QStringLiteral("UPDATE parms SET jours_gardes = %1").arg(daysKept));
    if (!earlierDay.isEmpty())
        seedHistoryDay(tmp, QDate::fromString(earlierDay, Qt::ISODate), QStringLiteral("Hier"));

    const ImportResult result = importJourCourt(tmp.db(), RankingOrder::ByPos);

    QVERIFY(result.history.written);
    QCOMPARE(result.history.replaced, replaced);
    QCOMPARE(result.history.rows, qint64(6));
    QCOMPARE(result.history.daysRemoved, removed);
    // Points and work units as whole numbers; a name listed twice keeps both rows.
    QStringList expected{QStringLiteral("2024-03-14|1|Zoé|1234567|4321"),
                         QStringLiteral("2024-03-14|2|Bob|998877|3210"),
                         QStringLiteral("2024-03-14|3|Élise_Müller|45000|120"),
                         QStringLiteral("2024-03-14|4|Inconnu|10000|"),
                         QStringLiteral("2024-03-14|5|Inconnu|9000|"),
                         QStringLiteral("2024-03-14|6|O'Neil|5|1")};
    if (!earlierLeft.isEmpty())
        expected.prepend(earlierLeft);
    QCOMPARE(historyDump(tmp), expected.join(QLatin1Char('\n')));
}

void TestImportRun::undatedListStaysOutOfTheHistory() {
    test::TempDatabase tmp;
    seedHistoryDay(tmp, QDate(2024, 3, 13), QStringLiteral("Hier"));
    DayRow row;
    row.pos = 1;
    row.folding = 2;
    row.plieur = QStringLiteral("Zoé");
    row.points = QStringLiteral("10");
    test::RowsSource source({row}, QStringLiteral("mars 2024"));
    const ImportResult result = runImport(tmp.db(), source, RankingOrder::ByPos);
    // The ranking is imported all the same; the history says why it lacks the day.
    QVERIFY(!result.refused);
    QVERIFY(!result.history.written);
    QCOMPARE(result.history.problem, undatedHistoryDayMessage(QStringLiteral("mars 2024")));
    QVERIFY(result.history.problem.contains(QStringLiteral("« mars 2024 »")));
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), QStringLiteral("1|Zoé|2|10||???|"));
    QCOMPARE(historyDump(tmp), QStringLiteral("2024-03-13|1|Hier|100|1"));
}

QTEST_GUILESS_MAIN(TestImportRun)
#include "test_import_run.moc"
