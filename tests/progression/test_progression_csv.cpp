#include "common/csv.h"
#include "fixture_days.h"
#include "progression/progression_csv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;

class TestProgressionCsv : public QObject {
    Q_OBJECT
private slots:
    void field_data();
    void field();
    void nameField_data();
    void nameField();
    void formulaNamesInTheTable();
    void wholeTable();
    void rowsInTheGivenOrder();
    void emptyTodayGivesTheHeaderAlone();
};

void TestProgressionCsv::field_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "Alpha" << QByteArray("Alpha");
    QTest::newRow("empty") << "" << QByteArray("");
    QTest::newRow("semicolon") << "a;b" << QByteArray("\"a;b\"");
    QTest::newRow("double quote") << "say \"hi\"" << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("line feed") << "two\nlines" << QByteArray("\"two\nlines\"");
    QTest::newRow("carriage return") << "cr\r" << QByteArray("\"cr\r\"");
    QTest::newRow("comma stays bare") << "a,b" << QByteArray("a,b");
    QTest::newRow("accented, UTF-8") << QStringLiteral("Évol.") << QByteArray("\xC3\x89vol.");
}

void TestProgressionCsv::field() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(csvField(text), bytes);
}

void TestProgressionCsv::nameField_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "Alpha" << QByteArray("Alpha");
    QTest::newRow("equals") << "=1+1" << QByteArray("'=1+1");
    QTest::newRow("plus") << "+33 team" << QByteArray("'+33 team");
    QTest::newRow("minus") << "-Bob-" << QByteArray("'-Bob-");
    QTest::newRow("at") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
    QTest::newRow("tab") << "\tx" << QByteArray("'\tx");
    QTest::newRow("carriage return, quoted") << "\rx" << QByteArray("\"'\rx\"");
    QTest::newRow("formula with a semicolon, quoted")
        << "=HYPERLINK(\"u\";\"v\")" << QByteArray("\"'=HYPERLINK(\"\"u\"\";\"\"v\"\")\"");
    QTest::newRow("sign further in") << "Bob=1" << QByteArray("Bob=1");
    QTest::newRow("blank first") << " =1" << QByteArray(" =1");
    QTest::newRow("apostrophe first") << "'quoted" << QByteArray("'quoted");
    QTest::newRow("empty") << "" << QByteArray("");
}

void TestProgressionCsv::nameField() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QCOMPARE(csvNameField(name), bytes);
}

// Only the names are guarded: the signed numbers of the other columns stay numbers.
void TestProgressionCsv::formulaNamesInTheTable() {
    const std::vector<RankingRow> yesterday{
        fixture::row(1, QStringLiteral("=cmd|' /C calc'!A0"), QStringLiteral("500"),
                     QStringLiteral("9")),
        fixture::row(2, QStringLiteral("-Moins"), QStringLiteral("100"), QStringLiteral("1"))};
    const std::vector<RankingRow> today{fixture::row(1, QStringLiteral("-Moins"),
                                                     QStringLiteral("150"), QStringLiteral("2"),
                                                     QStringLiteral("-7")),
                                        fixture::row(2, QStringLiteral("=cmd|' /C calc'!A0"),
                                                     QStringLiteral("400"), QStringLiteral("8"))};
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Pos;\xC3\x89vol.;Plieur;QV-ref;Points;Gain;WU;Gain WU\r\n"
                                "1;+1;'-Moins;-7;150;50;2;1\r\n"
                                "2;-1;'=cmd|' /C calc'!A0;???;400;-100;8;-1\r\n";
    QCOMPARE(progressionCsv(compareDays(today, yesterday)), expected);
}

void TestProgressionCsv::wholeTable() {
    const std::vector<RankingRow> yesterday{
        fixture::row(1, QStringLiteral("Alpha"), QStringLiteral("1 000"), QStringLiteral("10")),
        fixture::row(2, QStringLiteral("Team \"B\"; second"), QStringLiteral("900"),
                     QStringLiteral("9"))};
    const std::vector<RankingRow> today{
        fixture::row(1, QStringLiteral("Team \"B\"; second"), QStringLiteral("1.900"),
                     QStringLiteral("12"), QStringLiteral("42")),
        fixture::row(2, QStringLiteral("Alpha"), QStringLiteral("1\u00A0200"), QStringLiteral("x")),
        fixture::row(3, QStringLiteral("Zoé"), QStringLiteral("5"), QStringLiteral("1"))};
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Pos;\xC3\x89vol.;Plieur;QV-ref;Points;Gain;WU;Gain WU\r\n"
                                "1;+1;\"Team \"\"B\"\"; second\";42;1900;1000;12;3\r\n"
                                "2;-1;Alpha;???;1200;200;?;?\r\n"
                                "3;nouveau;Zo\xC3\xA9;???;5;;1;\r\n";
    QCOMPARE(progressionCsv(compareDays(today, yesterday)), expected);
}

void TestProgressionCsv::rowsInTheGivenOrder() {
    const Progression p = compareDays(fixture::today(), fixture::yesterday());
    const QByteArray csv = progressionCsv(p, {8, 0});
    const QList<QByteArray> lines = csv.split('\n');
    QCOMPARE(lines.size(), 4); // header, two rows, the empty rest after the last line end
    QCOMPARE(lines.at(1), QByteArray("10;-1;Delta;20;1900;-100;20;0\r"));
    QCOMPARE(lines.at(2), QByteArray("1;+2;Charlie;12;10500;2500;85;5\r"));
    QVERIFY(lines.at(3).isEmpty());
}

void TestProgressionCsv::emptyTodayGivesTheHeaderAlone() {
    const Progression p = compareDays({}, fixture::yesterday());
    QCOMPARE(progressionCsv(p),
             QByteArray("\xEF\xBB\xBFPos;\xC3\x89vol.;Plieur;QV-ref;Points;Gain;WU;Gain WU\r\n"));
}

QTEST_GUILESS_MAIN(TestProgressionCsv)
#include "test_progression_csv.moc"
