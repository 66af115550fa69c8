#include "grid/grid.h"
#include "main_window/frm_vemo.h"
#include "store/day_dates.h"
#include "store/settings_store.h"
#include "support/test_db.h"
#include "widgets/busy_state.h"
#include "widgets/frm_wait.h"
#include "widgets/message_box.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vemo;

namespace {

// The main window's controls, found by name as a user would see them.
struct MainControls {
    Grid* jour;
    Grid* hier;
    QPushButton* next;
    QPushButton* maj;
    QLabel* cptJour;
    QLabel* cptHier;
    QLabel* dateJour;
    QLabel* dateHier;
    QLabel* notFound;

    explicit MainControls(FrmVemo& w)
        : jour(w.findChild<Grid*>(QStringLiteral("grille_vemo_jour"))),
          hier(w.findChild<Grid*>(QStringLiteral("grille_vemo_hier"))),
          next(w.findChild<QPushButton*>(QStringLiteral("bt_next"))),
          maj(w.findChild<QPushButton*>(QStringLiteral("bt_maj"))),
          cptJour(w.findChild<QLabel*>(QStringLiteral("cpt_jour"))),
          cptHier(w.findChild<QLabel*>(QStringLiteral("cpt_hier"))),
          dateJour(w.findChild<QLabel*>(QStringLiteral("lbl_date_jour"))),
          dateHier(w.findChild<QLabel*>(QStringLiteral("lbl_date_hier"))),
          notFound(w.findChild<QLabel*>(QStringLiteral("nb_not_found"))) {}
    bool found() const {
        return jour && hier && next && maj && cptJour && cptHier && dateJour && dateHier &&
               notFound;
    }
};

// Checks that a paged grid shows rows 1..shown by position, each once, and nothing more.
void checkPaged(Grid* grid, QLabel* counter, int shown, const QString& prefix) {
    QCOMPARE(grid->rows(), shown + 1);
    QCOMPARE(counter->text(), QString::number(shown));
    for (int r = 1; r <= shown; ++r) {
        QCOMPARE(grid->textAt(r, 0), QString::number(r));
        QCOMPARE(grid->textAt(r, 3), prefix + QString::number(r));
    }
}

// What the windows showed each time a load let pending events through.
struct DuringLoad {
    QString message;
    bool waitVisible;
    bool busy;
    bool nextEnabled;
    bool majEnabled;
};

} // namespace

class TestRankingPaging : public QObject {
    Q_OBJECT
private slots:
    void pagesOfBothGrids_data();
    void pagesOfBothGrids();
    void scrolling();
    void pageSizeChangeTakesEffectFromThePageAfterNext();
    void jumpKeys();
    void datesAndCounts();
    void waitWindowAndBusyCommands();
    void reloadAfterImport_data();
    void reloadAfterImport();
    void nullPathStillShowsTheRankings();
    void eachStartShowsTheRankings();
    void engineErrorDuringNextPage();
};

void TestRankingPaging::pagesOfBothGrids_data() {
    QTest::addColumn<int>("rowsJour");
    QTest::addColumn<int>("rowsHier");
    QTest::addColumn<double>("pageSize");
    // Rows shown after start-up and after each "Suivants".
    QTest::addColumn<QList<int>>("jourShown");
    QTest::addColumn<QList<int>>("hierShown");
    QTest::addColumn<QString>("captionAtEnd");

    QTest::newRow("shorter than a page")
        << 5 << 3 << 10.0 << QList<int>{5, 5} << QList<int>{3, 3} << "Suivants";
    QTest::newRow("exactly a page")
        << 10 << 10 << 10.0 << QList<int>{10, 10} << QList<int>{10, 10} << "Suivants";
    QTest::newRow("one more than a page")
        << 11 << 11 << 10.0 << QList<int>{10, 11, 11} << QList<int>{10, 11, 11} << "10 suivants";
    QTest::newRow("three pages and a bit") << 32 << 0 << 10.0 << QList<int>{10, 20, 30, 32, 32}
                                           << QList<int>{0, 0, 0, 0, 0} << "10 suivants";
    QTest::newRow("today longer, previous day not")
        << 25 << 5 << 10.0 << QList<int>{10, 20, 25} << QList<int>{5, 5, 5} << "10 suivants";
    QTest::newRow("previous day longer: caption untouched")
        << 3 << 25 << 10.0 << QList<int>{3, 3, 3} << QList<int>{10, 20, 25} << "Suivants";
    QTest::newRow("empty rankings")
        << 0 << 0 << 10.0 << QList<int>{0, 0} << QList<int>{0, 0} << "Suivants";
    QTest::newRow("page size zero")
        << 5 << 5 << 0.0 << QList<int>{0, 0} << QList<int>{0, 0} << "0 suivants";
    QTest::newRow("negative page size")
        << 5 << 0 << -5.0 << QList<int>{0, 0} << QList<int>{0, 0} << "-5 suivants";
    QTest::newRow("half page size to even")
        << 7 << 0 << 2.5 << QList<int>{2, 4, 6, 7} << QList<int>{0, 0, 0, 0} << "2.5 suivants";
    QTest::newRow("past 16 bits") << 33000 << 2 << 33000.0 << QList<int>{33000, 33000}
                                  << QList<int>{2, 2} << "Suivants";
}

void TestRankingPaging::pagesOfBothGrids() {
    QFETCH(int, rowsJour);
    QFETCH(int, rowsHier);
    QFETCH(double, pageSize);
    QFETCH(QList<int>, jourShown);
    QFETCH(QList<int>, hierShown);
    QFETCH(QString, captionAtEnd);

    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), pageSize);
    // Stored out of position order: the pages come by position all the same.
    tmp.fillRanking(QStringLiteral("vemo_jour"), rowsJour, QStringLiteral("J"), true);
    tmp.fillRanking(QStringLiteral("vemo_hier"), rowsHier, QStringLiteral("H"), true);
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    window.startUp();
    MainControls c(window);
    QVERIFY(c.found());
    QCOMPARE(c.jour->textAt(0, 0), QStringLiteral("Pos"));
    QCOMPARE(c.hier->textAt(0, 5), QStringLiteral("WU"));

    for (int page = 0; page < jourShown.size(); ++page) {
        if (page > 0)
            c.next->click();
        checkPaged(c.jour, c.cptJour, jourShown.at(page), QStringLiteral("J"));
        checkPaged(c.hier, c.cptHier, hierShown.at(page), QStringLiteral("H"));
        QVERIFY(c.next->isEnabled());
    }
    QCOMPARE(c.next->text(), captionAtEnd);
    QVERIFY(messages.messages().empty());
}

void TestRankingPaging::scrolling() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 10);
    tmp.fillRanking(QStringLiteral("vemo_jour"), 21);
    tmp.fillRanking(QStringLiteral("vemo_hier"), 5);
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    window.startUp();
    MainControls c(window);
    QCOMPARE(c.jour->topRow(), 1); // a page break scrolls back to the top
    QCOMPARE(c.hier->topRow(), 5); // the end of the ranking stays in view
    c.next->click();
    QCOMPARE(c.jour->topRow(), 1);
    QCOMPARE(c.hier->topRow(), 5); // nothing more to load: left as it was
    c.next->click();
    QCOMPARE(c.jour->topRow(), 21); // the last page leaves the grid at its end
    QCOMPARE(c.jour->rows(), 22);
}

void TestRankingPaging::pageSizeChangeTakesEffectFromThePageAfterNext() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 10);
    tmp.fillRanking(QStringLiteral("vemo_jour"), 40, QStringLiteral("J"));
    tmp.fillRanking(QStringLiteral("vemo_hier"), 40, QStringLiteral("H"));
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    window.startUp();
    MainControls c(window);
    QCOMPARE(c.next->text(), QStringLiteral("10 suivants"));

    writeSettings(tmp.db(), tmp.dir(), 5);
    c.next->click(); // its limit was raised at the first break, with the old size
    checkPaged(c.jour, c.cptJour, 20, QStringLiteral("J"));
    checkPaged(c.hier, c.cptHier, 20, QStringLiteral("H"));
    QCOMPARE(c.next->text(), QStringLiteral("5 suivants"));
    c.next->click();
    checkPaged(c.jour, c.cptJour, 25, QStringLiteral("J"));
    checkPaged(c.hier, c.cptHier, 25, QStringLiteral("H"));
}

void TestRankingPaging::jumpKeys() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    tmp.fillRanking(QStringLiteral("vemo_jour"), 60);
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    window.resize(window.size());
    window.startUp();
    MainControls c(window);

    QCOMPARE(c.jour->topRow(), 60);
    QTest::keyClick(c.jour, '$');
    QCOMPARE(c.jour->topRow(), 1);
    QCOMPARE(c.jour->firstShownRow(), 1);
    QTest::keyClick(c.jour, '#');
    QCOMPARE(c.jour->topRow(), 60);
    QVERIFY(c.jour->firstShownRow() > 1);
    QTest::keyClick(c.jour, 'x'); // any other key: nothing
    QCOMPARE(c.jour->topRow(), 60);

    // The previous day's grid holds its header alone: '#' leaves the view as it is.
    QCOMPARE(c.hier->rows(), 1);
    QTest::keyClick(c.hier, '#');
    QCOMPARE(c.hier->topRow(), 1);
    QTest::keyClick(c.hier, '$');
    QCOMPARE(c.hier->topRow(), 1);
}

void TestRankingPaging::datesAndCounts() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 10);
    writeDayDate(tmp.db(), Day::Today, QStringLiteral("Mon Dec 21 2026"));
    writeDayDate(tmp.db(), Day::Yesterday, QStringLiteral("Sun Dec 20 2026"));
    tmp.fillRanking(QStringLiteral("vemo_jour"), 4);
    tmp.exec(QStringLiteral("UPDATE vemo_jour SET \"qv-ref\" = '12' WHERE pos = 2"));
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    window.startUp();
    MainControls c(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Folding@Home - Données de Vemo - V1.1"));
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(c.dateJour->text(), QStringLiteral("Mon Dec 21 2026"));
    QCOMPARE(c.dateHier->text(), QStringLiteral("Sun Dec 20 2026"));
    // Three of today's four rows have no register number: the count says so from the start.
    QCOMPARE(c.notFound->text(), QStringLiteral("3"));
    window.setNotFoundCount(5);
    QCOMPARE(c.notFound->text(), QStringLiteral("5"));
    QCOMPARE(window.notFoundCount(), 5);
    QCOMPARE(c.jour->colWidthTwips(3), 2700);
}

void TestRankingPaging::waitWindowAndBusyCommands() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 10);
    tmp.fillRanking(QStringLiteral("vemo_jour"), 15, QStringLiteral("J"));
    tmp.fillRanking(QStringLiteral("vemo_hier"), 12, QStringLiteral("H"));
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    MainControls c(window);
    FrmWait* wait = window.waitWindow();

    // A zero timer fires when a load lets pending events through (once or more per load):
    // each new message is one load.
    QList<DuringLoad> seen;
    QTimer probe(this);
    probe.setInterval(0);
    connect(&probe, &QTimer::timeout, this, [&] {
        const DuringLoad now{wait->message(), wait->isVisible(), BusyState::instance().busy(),
                             c.next->isEnabled(), c.maj->isEnabled()};
        if (seen.isEmpty() || seen.back().message != now.message)
            seen << now;
        QVERIFY(now.waitVisible && now.busy && !now.nextEnabled && !now.majEnabled);
        emit c.next->clicked(); // a second "Suivants" meanwhile is held off
    });
    probe.start();
    window.startUp();
    probe.stop();

    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0).message, QStringLiteral(" Chargement de la grille des Vemo du jour."));
    QCOMPARE(seen.at(1).message,
             QStringLiteral("Chargement de la grille des Vemo du jour moins 1."));
    QVERIFY(!wait->isVisible());
    QCOMPARE(wait->count(), QStringLiteral("11")); // the next row number: ten rows loaded
    checkPaged(c.jour, c.cptJour, 10, QStringLiteral("J"));
    checkPaged(c.hier, c.cptHier, 10, QStringLiteral("H"));
    QVERIFY(c.next->isEnabled() && c.maj->isEnabled());

    seen.clear();
    probe.start();
    c.next->click();
    probe.stop();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0).message, QStringLiteral(" Chargement de la grille des Vemo du jour."));
    QCOMPARE(seen.at(1).message,
             QStringLiteral(" Chargement de la grille des Vemo du jour moins 1."));
    QCOMPARE(wait->count(), QStringLiteral("13"));
    checkPaged(c.jour, c.cptJour, 15, QStringLiteral("J"));
    checkPaged(c.hier, c.cptHier, 12, QStringLiteral("H")); // its counter follows its pages

    {
        BusyScope busy; // an import working on the data
        QVERIFY(!c.next->isEnabled() && !c.maj->isEnabled());
    }
    QVERIFY(c.next->isEnabled() && c.maj->isEnabled());
    QVERIFY(messages.messages().empty());
}

void TestRankingPaging::reloadAfterImport_data() {
    QTest::addColumn<bool>("nullPath");
    QTest::addColumn<int>("rowsJour");
    QTest::addColumn<int>("rowsHier");
    QTest::newRow("after a paged start") << false << 12 << 3;
    QTest::newRow("empty rankings") << false << 0 << 0;
    QTest::newRow("after a start without directory") << true << 4 << 2;
}

void TestRankingPaging::reloadAfterImport() {
    QFETCH(bool, nullPath);
    QFETCH(int, rowsJour);
    QFETCH(int, rowsHier);

    test::TempDatabase tmp;
    if (!nullPath)
        tmp.setSettings(tmp.dir(), 5);
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    window.startUp();
    MainControls c(window);

    // What the import leaves behind it: new tables, then the grids emptied and reloaded.
    tmp.fillRanking(QStringLiteral("vemo_jour"), rowsJour, QStringLiteral("J"), true);
    tmp.fillRanking(QStringLiteral("vemo_hier"), rowsHier, QStringLiteral("H"), true);
    writeDayDate(tmp.db(), Day::Today, QStringLiteral("d2"));
    writeDayDate(tmp.db(), Day::Yesterday, QStringLiteral("d1"));
    window.clearRankingGrids();
    window.reloadAfterImport();

    for (auto [grid, counter, n, prefix] :
         {std::tuple{c.jour, c.cptJour, rowsJour, "J"}, {c.hier, c.cptHier, rowsHier, "H"}}) {
        QCOMPARE(grid->rows(), n + 2); // header, every record, one empty row
        QCOMPARE(counter->text(), QString::number(n));
        QCOMPARE(grid->textAt(0, 5), QStringLiteral("WU"));
        for (int r = 1; r <= n; ++r) // in storage order, the order of the day's file
            QCOMPARE(grid->textAt(r, 3), QString::fromLatin1(prefix) + QString::number(n + 1 - r));
        for (int col = 0; col < 6; ++col)
            QCOMPARE(grid->textAt(n + 1, col), QString());
    }
    QCOMPARE(c.dateJour->text(), QStringLiteral("d2"));
    QCOMPARE(c.dateHier->text(), QStringLiteral("d1"));
    QCOMPARE(window.waitWindow()->count(), QString::number(rowsHier));
    QVERIFY(!c.next->isEnabled());

    emit c.next->clicked(); // paging is over until the next start
    QCOMPARE(c.jour->rows(), rowsJour + 2);
    { BusyScope busy; }
    QVERIFY(!c.next->isEnabled());
    QCOMPARE(messages.messages().size(), size_t(nullPath ? 1 : 0));
}

void TestRankingPaging::nullPathStillShowsTheRankings() {
    // A base filled by the command line before any window was opened: its rankings at the
    // first start, then the question of the directory.
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_jour"), 5);
    tmp.fillRanking(QStringLiteral("vemo_hier"), 4);
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    window.startUp();
    MainControls c(window);
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Veillez spécifier le chemin des vemo du jour.")});
    QCOMPARE(messages.messages().front().icon, MessageIcon::None);
    QVERIFY(window.settingsWindow() != nullptr);
    for (Grid* grid : {c.jour, c.hier}) {
        QCOMPARE(grid->cols(), 6);
        for (int col = 0; col < 6; ++col)
            QCOMPARE(grid->textAt(0, col),
                     (QStringList{"Pos", "Folding", "QV-ref", "Plieur", "Points", "WU"}).at(col));
        QCOMPARE(grid->colWidthTwips(3), 2700);
        QVERIFY(grid->columnWidth(5) > QFontMetrics(grid->font()).horizontalAdvance("3927"));
    }
    QCOMPARE(c.jour->rows(), 1 + 5);
    QCOMPARE(c.hier->rows(), 1 + 4);
    QCOMPARE(c.jour->textAt(1, 0), QStringLiteral("1"));
    QCOMPARE(c.cptJour->text(), QStringLiteral("5"));
    QCOMPARE(c.cptHier->text(), QStringLiteral("4"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Folding@Home - Données de Vemo - V1.1"));
    QCOMPARE(messages.messages().size(), size_t(1));
}

void TestRankingPaging::eachStartShowsTheRankings() {
    // The same base started twice: the same rows both times.
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_jour"), 5);
    tmp.fillRanking(QStringLiteral("vemo_hier"), 4);
    MessageRecorder messages;
    QStringList first;
    for (int start = 0; start < 2; ++start) {
        FrmVemo window(tmp.db());
        window.startUp();
        MainControls c(window);
        QStringList shown;
        for (Grid* grid : {c.jour, c.hier})
            for (int r = 1; r < grid->rows(); ++r)
                shown << grid->textAt(r, 3);
        QCOMPARE(shown.size(), 9);
        if (start == 0)
            first = shown;
        QCOMPARE(shown, first);
    }
}

void TestRankingPaging::engineErrorDuringNextPage() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 10);
    tmp.fillRanking(QStringLiteral("vemo_jour"), 15, QStringLiteral("J"));
    tmp.fillRanking(QStringLiteral("vemo_hier"), 15, QStringLiteral("H"));
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    window.startUp();
    MainControls c(window);

    tmp.exec(QStringLiteral("DROP TABLE vemo_hier"));
    c.next->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erreur 1 : no such table: vemo_hier")});
    QCOMPARE(messages.messages().front().icon, MessageIcon::Error);
    checkPaged(c.jour, c.cptJour, 15, QStringLiteral("J"));
    checkPaged(c.hier, c.cptHier, 10, QStringLiteral("H")); // as it was
    QVERIFY(!window.waitWindow()->isVisible());
    QVERIFY(!BusyState::instance().busy());
    QVERIFY(c.next->isEnabled()); // the program goes on
}

QTEST_MAIN(TestRankingPaging)
#include "test_ranking_paging.moc"
