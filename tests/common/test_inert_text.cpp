// The one rule of printed and written text: what would steer a terminal, cut a line or turn
// the text around it shows as U+FFFD; in a piece of user text, line breaks show as the grids
// show them.
#include "common/inert_text.h"

#include <QTest>

using namespace vemo;

class TestInertText : public QObject {
    Q_OBJECT

private slots:
    void pieces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");  // inertLine()
        QTest::addColumn<QString>("whole"); // inertText()
        QTest::newRow("plain") << QStringLiteral("Équipe « 7 »") << QStringLiteral("Équipe « 7 »")
                               << QStringLiteral("Équipe « 7 »");
        QTest::newRow("a terminal's title and clear")
            << QStringLiteral("\x1b]0;PWNED\x07\x1b[2Jx")
            << QStringLiteral("\uFFFD]0;PWNED\uFFFD\uFFFD[2Jx")
            << QStringLiteral("\uFFFD]0;PWNED\uFFFD\uFFFD[2Jx");
        QTest::newRow("line breaks") << QStringLiteral("a\r\nb\nc\rd") << QStringLiteral("a⏎b⏎c⏎d")
                                     << QStringLiteral("a\nb\nc\uFFFDd");
        QTest::newRow("a TAB") << QStringLiteral("a\tb") << QStringLiteral("a\tb")
                               << QStringLiteral("a\tb");
        QTest::newRow("DEL and C1")
            << QStringLiteral("a\x7f\u009bb") << QStringLiteral("a\uFFFD\uFFFDb")
            << QStringLiteral("a\uFFFD\uFFFDb");
        QTest::newRow("bidi overrides and isolates")
            << QStringLiteral("\u202Aa\u202Eb\u2066c\u2069")
            << QStringLiteral("\uFFFDa\uFFFDb\uFFFDc\uFFFD")
            << QStringLiteral("\uFFFDa\uFFFDb\uFFFDc\uFFFD");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\uFFFDb")
                                        << QStringLiteral("a\uFFFDb");
    }

    void pieces() {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QFETCH(QString, whole);
        QCOMPARE(inertLine(text), line);
        QCOMPARE(inertText(text), whole);
    }
};

QTEST_GUILESS_MAIN(TestInertText)
#include "test_inert_text.moc"
