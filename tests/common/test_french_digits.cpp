#include "common/french_digits.h"

#include <QtTest>

using namespace vemo;

class TestFrenchDigits : public QObject {
    Q_OBJECT
private slots:
    void storedText_data();
    void storedText();
    void number_data();
    void number();
    void counts_data();
    void counts();
};

void TestFrenchDigits::storedText_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("bare digits") << "4875120" << QStringLiteral("4\u202F875\u202F120");
    QTest::newRow("three digits stay") << "999"
                                       << "999";
    QTest::newRow("four digits") << "1000" << QStringLiteral("1\u202F000");
    QTest::newRow("thirteen digits")
        << "1234567890123" << QStringLiteral("1\u202F234\u202F567\u202F890\u202F123");
    QTest::newRow("english commas") << "4,875,120" << QStringLiteral("4\u202F875\u202F120");
    QTest::newRow("dots") << "4.875.120" << QStringLiteral("4\u202F875\u202F120");
    QTest::newRow("spaces") << "4 875 120" << QStringLiteral("4\u202F875\u202F120");
    QTest::newRow("no-break spaces")
        << QStringLiteral("4\u00A0875\u00A0120") << QStringLiteral("4\u202F875\u202F120");
    QTest::newRow("already french")
        << QStringLiteral("4\u202F875\u202F120") << QStringLiteral("4\u202F875\u202F120");
    QTest::newRow("blanks around") << " 12345 " << QStringLiteral("12\u202F345");
    QTest::newRow("negative") << "-12345" << QStringLiteral("-12\u202F345");
    QTest::newRow("zero") << "0"
                          << "0";
    // Not a whole number: shown exactly as stored.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("decimal") << "1234.5"
                             << "1234.5";
    QTest::newRow("mixed separators") << "1.234,567"
                                      << "1.234,567";
    QTest::newRow("word") << "inconnu"
                          << "inconnu";
    QTest::newRow("question mark") << "?"
                                   << "?";
    QTest::newRow("past 64 bits") << "99999999999999999999999"
                                  << "99999999999999999999999";
}

void TestFrenchDigits::storedText() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(frenchDigits(QStringView(stored)), shown);
}

void TestFrenchDigits::number_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("small") << qint64(42) << "42";
    QTest::newRow("million") << qint64(1000000) << QStringLiteral("1\u202F000\u202F000");
    QTest::newRow("minus thousand") << qint64(-1000) << QStringLiteral("-1\u202F000");
    QTest::newRow("minus hundred") << qint64(-100) << "-100";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                             << QStringLiteral(
                                    "9\u202F223\u202F372\u202F036\u202F854\u202F775\u202F807");
}

void TestFrenchDigits::number() {
    QFETCH(qint64, value);
    QFETCH(QString, shown);
    QCOMPARE(frenchDigits(value), shown);
}

void TestFrenchDigits::counts_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    // The French rule: 0 and 1 singular, from 2 plural.
    QTest::newRow("0") << qint64(0) << "0 point";
    QTest::newRow("1") << qint64(1) << "1 point";
    QTest::newRow("2") << qint64(2) << "2 points";
    QTest::newRow("-1") << qint64(-1) << "-1 point";
    QTest::newRow("-2") << qint64(-2) << "-2 points";
    QTest::newRow("thousands") << qint64(1200) << "1\u202F200 points";
}

void TestFrenchDigits::counts() {
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(vemo::frenchCount(count, u"point", u"points"), text);
}

QTEST_APPLESS_MAIN(TestFrenchDigits)
#include "test_french_digits.moc"
