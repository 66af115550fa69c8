#include "register/name_key.h"
#include "support/day_reading.h"
#include "support/test_db.h"

#include <QtTest>

using namespace vemo;

class TestNameKey : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void sameKeyWhateverTheFileEncoding();
    void everyByteGivesItsOwnCode();
};

void TestNameKey::keys_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("abc") << "abc"
                         << "979899";
    QTest::newRow("Bob") << "Bob"
                         << "6611198";
    QTest::newRow("bob") << "bob"
                         << "9811198";
    QTest::newRow("Zoé") << QStringLiteral("Zoé") << "90111233";
    QTest::newRow("Ann Lee") << "Ann Lee"
                             << "651101103276101101";
    QTest::newRow("A1") << "A1"
                        << "6549";
    QTest::newRow("O'Neil") << "O'Neil"
                            << "793978101105108";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("euro sign") << QStringLiteral("€") << "128";
    QTest::newRow("OE ligature") << QStringLiteral("Œuf") << "140117102";
    QTest::newRow("y diaeresis") << QStringLiteral("ÿ") << "255";
    QTest::newRow("black star") << QStringLiteral("Bob★") << "661119800009733";
    QTest::newRow("white star") << QStringLiteral("Bob☆") << "661119800009734";
    QTest::newRow("question mark") << "Bob?"
                                   << "661119863";
    QTest::newRow("arrow") << QStringLiteral("a→b") << "970000859498";
    QTest::newRow("two CJK characters") << QStringLiteral("中文") << "0002001300025991";
    QTest::newRow("two other CJK characters") << QStringLiteral("日本") << "0002608500026412";
    QTest::newRow("outside the BMP by its code point")
        << QStringLiteral("a\U0001F600b") << "970012851298";
    QTest::newRow("largest code point") << QStringLiteral("\U0010FFFF") << "01114111";
    QTest::newRow("C1 control, no Windows-1252 code") << QStringLiteral("\u0080") << "00000128";
    QTest::newRow("NFD e acute") << QStringLiteral("Zoe\u0301") << "90111233";
    QTest::newRow("NFD A ring") << QStringLiteral("A\u030Angstr\u00F6m")
                                << "197110103115116114246109";
    QTest::newRow("Angstrom sign becomes A ring") << QStringLiteral("\u212B") << "197";
    QTest::newRow("combining mark alone") << QStringLiteral("\u0301") << "00000769";
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << "00055296";
}

void TestNameKey::keys() {
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(calcul_ascii(name), key);
}

void TestNameKey::sameKeyWhateverTheFileEncoding() {
    const test::ReadDay ansi = test::readDayFile(test::dataFile(QStringLiteral("jour_court.txt")));
    const test::ReadDay utf8 =
        test::readDayFile(test::dataFile(QStringLiteral("jour_court_utf8.txt")));
    QVERIFY(ansi.accepted() && utf8.accepted());
    QCOMPARE(ansi.rows.size(), utf8.rows.size());
    for (size_t i = 0; i < ansi.rows.size(); ++i)
        QCOMPARE(calcul_ascii(utf8.rows[i].plieur), calcul_ascii(ansi.rows[i].plieur));
    QCOMPARE(calcul_ascii(ansi.rows[2].plieur),
             QStringLiteral("201108105115101") + "95" + "77252108108101114"); // Élise_Müller
}

void TestNameKey::everyByteGivesItsOwnCode() {
    // So the key of a name read from a file can be read back into its bytes.
    QByteArray file = "FOLDING@HOME\r\n---\r\n";
    QStringList expected;
    for (int first = 32; first < 256; first += 80) {
        QByteArray name;
        QString key;
        for (int b = first; b < qMin(first + 80, 256); ++b) {
            name.append(char(b));
            key += QString::number(b);
        }
        file += "1\t2\t" + name + "\t3\t4\r\n";
        expected << key;
    }
    const test::ReadDay read = test::readDayBytes(file + "fin\r\n* d");
    QVERIFY2(read.accepted(), qPrintable(read.refusal.message()));
    QStringList keys;
    for (const DayRow& entry : read.rows)
        keys << calcul_ascii(entry.plieur);
    QCOMPARE(keys, expected);
}

QTEST_GUILESS_MAIN(TestNameKey)
#include "test_name_key.moc"
