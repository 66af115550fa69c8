// The one fold of every search box: letter case and accents aside.
#include "common/search_fold.h"

#include <QtTest>

using namespace vemo;

class TestSearchFold : public QObject {
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
};

void TestSearchFold::matches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::newRow("accent typed without") << QStringLiteral("Jean-Pierre_Dupré") << "dupre" << true;
    QTest::newRow("capitals, accents and diaeresis")
        << QStringLiteral("éloïse") << "ELOISE" << true;
    QTest::newRow("accent typed, none in the name") << "Dupre" << QStringLiteral("DUPRÉ") << true;
    QTest::newRow("decomposed name")
        << QStringLiteral("Zoe\u0301") << QStringLiteral("zoé") << true;
    QTest::newRow("cedilla") << QStringLiteral("François") << "francois" << true;
    QTest::newRow("capital with accent") << QStringLiteral("ÉRIC") << "eric" << true;
    QTest::newRow("mark beyond the basic plane") << QStringLiteral("a\U0001D167b") << "ab" << true;
    QTest::newRow("other letters stay apart") << "Dupont"
                                              << "dupre" << false;
    QTest::newRow("a letter of its own, not an accent")
        << QStringLiteral("Øyvind") << "oyvind" << false;
    QTest::newRow("empty search") << "Dupont"
                                  << "" << true;
    QTest::newRow("emoji kept") << QStringLiteral("Team 🧬 fold") << QStringLiteral("🧬")
                                << true;
    QTest::newRow("line break in a name") << QStringLiteral("dono\n") << "DONO" << true;
}

void TestSearchFold::matches() {
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    QCOMPARE(searchMatches(text, searchFold(typed)), found);
}

QTEST_GUILESS_MAIN(TestSearchFold)
#include "test_search_fold.moc"
