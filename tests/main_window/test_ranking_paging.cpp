#include "grid/grid.h"
#include "main_window/frm_vemo.h"
#include "main_window/message_box.h"
#include "support/test_db.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vemo;

class TestRankingPaging : public QObject {
    Q_OBJECT
private slots:
    void firstPageAndNext_data();
    void firstPageAndNext();
    void nullPathStopsStartUp();
};

void TestRankingPaging::firstPageAndNext_data() {
    QTest::addColumn<int>("rowsJour");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<QList<int>>("shownAfterEachPage");
    QTest::addColumn<QString>("captionAtEnd");

    QTest::newRow("shorter than a page") << 5 << 10 << QList<int>{5, 5} << "Suivants";
    QTest::newRow("exactly a page") << 10 << 10 << QList<int>{10, 10} << "Suivants";
    QTest::newRow("one more than a page") << 11 << 10 << QList<int>{10, 11, 11} << "10 suivants";
    QTest::newRow("three pages and a bit") << 32 << 10 << QList<int>{10, 20, 30, 32, 32}
                                           << "10 suivants";
    QTest::newRow("empty ranking") << 0 << 10 << QList<int>{0, 0} << "Suivants";
    QTest::newRow("page size zero") << 5 << 0 << QList<int>{0, 0} << "0 suivants";
}

void TestRankingPaging::firstPageAndNext() {
    QFETCH(int, rowsJour);
    QFETCH(int, pageSize);
    QFETCH(QList<int>, shownAfterEachPage);
    QFETCH(QString, captionAtEnd);

    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), pageSize);
    tmp.fillRanking(QStringLiteral("vemo_jour"), rowsJour, QStringLiteral("J"), true);
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    window.startUp();

    Grid* grid = window.gridJour();
    auto* next = window.findChild<QPushButton*>(QStringLiteral("bt_next"));
    auto* cpt = window.findChild<QLabel*>(QStringLiteral("cpt_jour"));
    QVERIFY(next && cpt);
    QCOMPARE(grid->textAt(0, 0), QStringLiteral("Pos"));
    for (int page = 0; page < shownAfterEachPage.size(); ++page) {
        if (page > 0)
            next->click();
        const int shown = shownAfterEachPage.at(page);
        QCOMPARE(grid->rows(), shown + 1);
        QCOMPARE(cpt->text(), QString::number(shown));
        for (int r = 1; r <= shown; ++r)
            QCOMPARE(grid->textAt(r, 0), QString::number(r));  // by position, none twice
    }
    QCOMPARE(next->text(), captionAtEnd);
    QVERIFY(messages.messages().empty());
}

void TestRankingPaging::nullPathStopsStartUp() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    window.startUp();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Veillez spécifier le chemin des vemo du jour.")});
    QCOMPARE(messages.messages().front().icon, MessageIcon::None);
    QVERIFY(window.settingsWindow() != nullptr);
    QCOMPARE(window.gridJour()->textAt(0, 0), QString());
    QCOMPARE(window.windowTitle(), QStringLiteral("Folding@Home - Données de Vemo - V1.1"));
}

QTEST_MAIN(TestRankingPaging)
#include "test_ranking_paging.moc"
