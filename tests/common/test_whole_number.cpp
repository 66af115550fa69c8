#include "common/whole_number.h"

#include <QtTest>

using namespace vemo;

Q_DECLARE_METATYPE(std::optional<qint32>)
Q_DECLARE_METATYPE(std::optional<quint64>)

class TestWholeNumber : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void counts_data();
    void counts();
};

void TestWholeNumber::numbers_data() {
    QTest::addColumn<QString>("text");
    // What the daily file's reader and the typed boxes each make of it.
    QTest::addColumn<std::optional<qint32>>("spaces");
    QTest::addColumn<std::optional<qint32>>("whitespace");
    const std::optional<qint32> none;
    using N = std::optional<qint32>;

    QTest::newRow("plain") << "42" << N(42) << N(42);
    QTest::newRow("zero") << "0" << N(0) << N(0);
    QTest::newRow("leading zeros") << "0007" << N(7) << N(7);
    QTest::newRow("plus") << "+5" << N(5) << N(5);
    QTest::newRow("minus") << "-5" << N(-5) << N(-5);
    QTest::newRow("minus zero") << "-0" << N(0) << N(0);
    QTest::newRow("largest") << "2147483647" << N(2147483647) << N(2147483647);
    QTest::newRow("smallest") << "-2147483648" << N(-2147483647 - 1) << N(-2147483647 - 1);
    QTest::newRow("one past the largest") << "2147483648" << none << none;
    QTest::newRow("one past the smallest") << "-2147483649" << none << none;
    QTest::newRow("far past 64 bits") << "99999999999999999999999" << none << none;
    QTest::newRow("many zeros then a digit") << "000000000000000000000001" << N(1) << N(1);
    QTest::newRow("spaces around") << "  12  " << N(12) << N(12);
    QTest::newRow("tab around") << "\t12\t" << none << N(12);
    QTest::newRow("line feed after") << "12\n" << none << N(12);
    QTest::newRow("no-break space") << QStringLiteral("\u00A012") << none << N(12);
    QTest::newRow("empty") << "" << none << none;
    QTest::newRow("blanks only") << "   " << none << none;
    QTest::newRow("sign alone") << "-" << none << none;
    QTest::newRow("two signs") << "+-1" << none << none;
    QTest::newRow("space after the sign") << "- 1" << none << none;
    QTest::newRow("space inside") << "1 000" << none << none;
    QTest::newRow("decimal comma") << "1,5" << none << none;
    QTest::newRow("decimal point") << "1.5" << none << none;
    QTest::newRow("exponent") << "1e3" << none << none;
    QTest::newRow("hexadecimal") << "0x10" << none << none;
    QTest::newRow("letters after") << "12abc" << none << none;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662") << none << none;
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12") << none << none;
}

void TestWholeNumber::numbers() {
    QFETCH(QString, text);
    QFETCH(std::optional<qint32>, spaces);
    QFETCH(std::optional<qint32>, whitespace);
    QCOMPARE(parseWholeNumber(text, Blanks::Spaces), spaces);
    QCOMPARE(parseWholeNumber(text, Blanks::Whitespace), whitespace);
}

void TestWholeNumber::counts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<quint64>>("count");
    const quint64 max = 4294967295u;
    QTest::newRow("zero") << "0" << std::optional<quint64>(0);
    QTest::newRow("largest") << "4294967295" << std::optional<quint64>(max);
    QTest::newRow("one past the largest") << "4294967296" << std::optional<quint64>();
    QTest::newRow("leading zeros") << "000123" << std::optional<quint64>(123);
    QTest::newRow("far past 64 bits") << "99999999999999999999999" << std::optional<quint64>();
    QTest::newRow("empty") << "" << std::optional<quint64>();
    QTest::newRow("sign") << "+5" << std::optional<quint64>();
    QTest::newRow("negative") << "-5" << std::optional<quint64>();
    QTest::newRow("blank") << " 5" << std::optional<quint64>();
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0665") << std::optional<quint64>();
}

void TestWholeNumber::counts() {
    QFETCH(QString, text);
    QFETCH(std::optional<quint64>, count);
    QCOMPARE(parseCount(text, 4294967295u), count);
}

QTEST_APPLESS_MAIN(TestWholeNumber)
#include "test_whole_number.moc"
