// The month window driven by object name: opened from the menu « Historique », the latest
// month shown with the team's line, another month chosen, sorts by header, the accent-blind
// search, refreshed after an import, held off during one, Escape and the place kept.
#include "common/french_digits.h"
#include "grid/grid.h"
#include "main_window/frm_vemo.h"
#include "month/gui/frm_mois.h"
#include "support/find_child.h"
#include "support/month_fixture.h"
#include "support/test_db.h"
#include "widgets/busy_state.h"
#include "widgets/message_box.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;
using test::child;

namespace {

// Every shown row, its cells joined by '|'.
QStringList shownRows(Grid* grid) {
    QStringList rows;
    // Row 0 holds the headers, so the data starts at 1: a grid with nothing to show has rows() ==
    // 1 and gives an empty list here.
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textAt(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The texts come in display order, so one comparison with a list checks both which rows are shown
// and how they are sorted. The header text is left out.
QStringList column(Grid* grid, int col) {
    QStringList texts;
    for (int r = 1; r < grid->rows(); ++r)
        texts << grid->textAt(r, col);
    return texts;
}

// Aims at the middle of the section, away from the edges where a press could start a resize. The
// point is in viewport coordinates, which follow a scrolled grid, and the event goes to the
// viewport because that is the widget receiving a header's mouse events.
void clickHeader(Grid* grid, int col) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void writeHistory(test::TempDatabase& tmp) {
    tmp.setSettings(tmp.dir(), 100);
    monthfixture::writeMonthHistory(tmp.db());
    monthfixture::writeMonthTeams(tmp.db());
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = 1000"));
    // The numbers 3 and 7 are what the QV-ref column shows for these two members; the names
    // without a row here get an empty cell. Number 7 also carries the name Éric, under which the
    // January leaderboard lists [été]ricou.
    tmp.exec(QStringLiteral("INSERT INTO plieurs VALUES (3, '[ABC]alice', '')"));
    tmp.exec(QStringLiteral("INSERT INTO plieurs VALUES (7, '[été]ricou', '')"));
    tmp.exec(QStringLiteral("INSERT INTO plieurs_noms VALUES (7, 'Éric', '')"));
}

// Keeps the digit grouping out of the expected strings: they follow frenchDigits instead of
// spelling its separator. Figures under 1 000 are written plainly in the tests.
QString g(qint64 value) {
    return frenchDigits(value);
}

} // namespace

// Each test builds its own database and its own windows, so a test can change the history freely.
// What they do share is the settings directory, where a window's place outlives the window.
class TestFrmMois : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensFromTheMenu();
    void latestMonth();
    void anotherMonth();
    void headerClickSorts_data();
    void headerClickSorts();
    void search();
    void emptyHistory();
    void refreshedAfterAnImport();
    void escapeCloses();
    void windowPlaceKept();

private:
    // Lives as long as the test object, so a place saved by one window can be read by a later one;
    // the directory is removed with the object.
    QTemporaryDir m_config;
};

// Runs before the first test, hence before a window reads or writes its place. Without it the INI
// settings of the user running the tests would decide the window's size and be overwritten.
void TestFrmMois::initTestCase() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestFrmMois::opensFromTheMenu() {
    test::TempDatabase tmp;
    writeHistory(tmp);
    // Declared before the window, so it is destroyed after it and is still there for what happens
    // while the window closes.
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    auto* menu = child<QMenu>(&main, "menu_historique");
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("Historique"));
    auto* action = child<QAction>(&main, "mnu_mois");
    QVERIFY(action);
    QVERIFY(menu->actions().contains(action));
    QVERIFY(menu->actions().contains(child<QAction>(&main, "mnu_historique")));
    QCOMPARE(action->text(), QStringLiteral("Classement du mois"));
    action->trigger();
    FrmMois* window = main.monthWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->objectName(), QStringLiteral("frm_mois"));
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Mois")));
    // A second trigger must bring back the window already open: the pointer stays the same.
    action->trigger();
    QCOMPARE(main.monthWindow(), window);
    {
        // The scope stands in for a running import. Its end at the closing brace is what gives the
        // controls back, so the check that the action is enabled again has to stay outside the
        // block.
        BusyScope import;
        QVERIFY(!action->isEnabled());
        QVERIFY(!child<QPushButton>(window, "bt_actualiser")->isEnabled());
        QVERIFY(!child<QComboBox>(window, "cbo_mois")->isEnabled());
    }
    QVERIFY(action->isEnabled());
    QVERIFY(messages.messages().empty());
}

void TestFrmMois::latestMonth() {
    test::TempDatabase tmp;
    writeHistory(tmp);
    MessageRecorder messages;
    FrmMois window(tmp.db(), nullptr);
    window.show();
    auto* months = child<QComboBox>(&window, "cbo_mois");
    QStringList items;
    for (int i = 0; i < months->count(); ++i)
        items << months->itemText(i);
    // Newest first, and the latest month is already chosen although the test selected nothing.
    QCOMPARE(items, (QStringList{"mars 2025", "février 2025", "janvier 2025"}));
    QCOMPARE(months->currentText(), QStringLiteral("mars 2025"));
    // The period starts at the base, the last history day before March (28 February), and not at
    // the first day of March: the points of the month are the gain from that day to the latest
    // one.
    QCOMPARE(child<QLabel>(&window, "lbl_periode")->text(),
             QStringLiteral("du 28/02/2025 au 10/03/2025"));
    QCOMPARE(child<QLabel>(&window, "lbl_equipe_mois")->text(),
             QStringLiteral("Équipe : %1 points du mois · rang 103 (▲1) · plieur du mois : "
                            "[ABC]alice")
                 .arg(g(100000)));
    Grid* grid = window.monthGrid();
    QStringList headers;
    for (int c = 0; c < grid->cols(); ++c)
        headers << grid->textAt(0, c);
    QCOMPARE(headers, (QStringList{"Rang", "Évol.", "Plieur", "QV-ref", "Points du mois", "Points",
                                   "Jours actifs"}));
    // Equal points share a rank and the next rank skips: two members at 300 are both 3, the
    // following ones are 5. Ties are listed by code point, so "[Xyz]chloé" comes before
    // "[abc]bob", X being below a. The movement compares with February's rank: [été]ricou goes
    // from 4 to 2, hence ▲2.
    QCOMPARE(shownRows(grid), (QStringList{
                                  "1|=|[ABC]alice|3|500|" + g(3000) + "|2",
                                  "2|▲2|[été]ricou|7|350|" + g(3100) + "|2",
                                  "3|nouveau|[XYZ]yann||300|300|2",
                                  "3|▲3|[XYZ]zoé||300|" + g(1200) + "|2",
                                  "5|▼4|[Xyz]chloé||100|" + g(1000) + "|2",
                                  "5|▼4|[abc]bob||100|" + g(6100) + "|1",
                                  "7|nouveau|[ÉTÉ]ugo||50|50|1",
                                  "8|▼1|twin||10|460|1",
                              }));
    QCOMPARE(child<QLabel>(&window, "nb_affiches")->text(), QStringLiteral("8 plieurs affichés"));
    // Every figure shows whole in its column.
    const QFontMetrics metrics(grid->font());
    // The comparison is strict, so a text exactly as wide as its column fails too. The headers are
    // not measured, column() starting below them.
    for (int c = 0; c < grid->cols(); ++c) {
        for (const QString& text : column(grid, c))
            QVERIFY2(metrics.horizontalAdvance(text) < grid->columnWidth(c),
                     qPrintable(QStringLiteral("%1 in column %2").arg(text).arg(c)));
    }
    QVERIFY(messages.messages().empty());
}

void TestFrmMois::anotherMonth() {
    test::TempDatabase tmp;
    writeHistory(tmp);
    MessageRecorder messages;
    FrmMois window(tmp.db(), nullptr);
    window.show();
    auto* months = child<QComboBox>(&window, "cbo_mois");
    // Index 2 is January, the list running from the newest month to the oldest. The labels are
    // read right after, without waiting, so the window has to refill itself while the selection
    // changes.
    months->setCurrentIndex(2);
    QCOMPARE(child<QLabel>(&window, "lbl_periode")->text(),
             QStringLiteral("du 10/01/2025 au 31/01/2025, partiel (depuis le 10/01)"));
    // No team day on 31 January: the members' points, said so, and no rank.
    QCOMPARE(child<QLabel>(&window, "lbl_equipe_mois")->text(),
             QStringLiteral("Équipe : %1 points du mois (somme des plieurs) · plieur du mois : "
                            "[ABC]alice")
                 .arg(g(2050)));
    QCOMPARE(column(window.monthGrid(), 2),
             (QStringList{"[ABC]alice", "[XYZ]zoé", "dédé", "Éric", "[abc]bob"}));
    // January is the first month of the history, so there is no earlier rank to compare with,
    // whatever the member's own rank.
    QCOMPARE(column(window.monthGrid(), 1),
             (QStringList{"nouveau", "nouveau", "nouveau", "nouveau", "nouveau"}));
    months->setCurrentIndex(1);
    // The fourth row is [été]ricou, 4th in January as Éric: "=" shows that the rank is followed
    // through the change of name. [abc]bob goes from 5 to 1, hence ▲4, and [XYZ]zoé from 1 to 6,
    // hence ▼5.
    QCOMPARE(column(window.monthGrid(), 1),
             (QStringList{"=", "nouveau", "▲4", "=", "▼4", "▼5", "nouveau"}));
    QVERIFY(messages.messages().empty());
}

void TestFrmMois::headerClickSorts_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("names");
    // Column 5 is the member's total, not the month's gain of column 4: [abc]bob leads with 6 100
    // though he gained 100 in March.
    QTest::newRow("points, largest first")
        << 5 << 1 << QStringList{"[abc]bob",   "[été]ricou", "[ABC]alice", "[XYZ]zoé",
                                 "[Xyz]chloé", "twin",       "[XYZ]yann",  "[ÉTÉ]ugo"};
    // Case and accents weigh less than letters here: "[abc]bob" follows "[ABC]alice" and
    // "[ÉTÉ]ugo" comes before "[Xyz]chloé". Code point order, used for ties in the ranking, would
    // put it after the other names.
    QTest::newRow("name, French order")
        << 2 << 1 << QStringList{"[ABC]alice", "[abc]bob",  "[été]ricou", "[ÉTÉ]ugo",
                                 "[Xyz]chloé", "[XYZ]yann", "[XYZ]zoé",   "twin"};
    // The keys run +3, +2, 0, -1, -4, -4, then the two new members, who have no movement. Equal
    // keys keep the order of the ranking: chloé before bob, yann before ugo.
    QTest::newRow("movement, up first, new last")
        << 1 << 1 << QStringList{"[XYZ]zoé",   "[été]ricou", "[ABC]alice", "twin",
                                 "[Xyz]chloé", "[abc]bob",   "[XYZ]yann",  "[ÉTÉ]ugo"};
    // The window opens sorted by rank, so the first click on that header reverses it. Members of
    // equal rank are not reversed among themselves: chloé still precedes bob, and yann still
    // precedes zoé.
    QTest::newRow("rank again: the last first")
        << 0 << 1 << QStringList{"twin",      "[ÉTÉ]ugo", "[Xyz]chloé", "[abc]bob",
                                 "[XYZ]yann", "[XYZ]zoé", "[été]ricou", "[ABC]alice"};
}

void TestFrmMois::headerClickSorts() {
    QFETCH(int, col);
    QFETCH(int, clicks);
    test::TempDatabase tmp;
    writeHistory(tmp);
    MessageRecorder messages;
    FrmMois window(tmp.db(), nullptr);
    window.show();
    for (int i = 0; i < clicks; ++i)
        clickHeader(window.monthGrid(), col);
    QCOMPARE(window.sortColumn(), col);
    // QTEST fetches the expected list from the data column "names" itself, which is why that
    // column has no QFETCH above.
    QTEST(column(window.monthGrid(), 2), "names");
}

void TestFrmMois::search() {
    test::TempDatabase tmp;
    writeHistory(tmp);
    MessageRecorder messages;
    FrmMois window(tmp.db(), nullptr);
    window.show();
    auto* search = child<QLineEdit>(&window, "txt_recherche");
    // Typed key by key, the list being filtered as the text grows; capitals without an accent must
    // still find "zoé".
    QTest::keyClicks(search, QStringLiteral("ZOE"));
    QCOMPARE(column(window.monthGrid(), 2), QStringList{"[XYZ]zoé"});
    QCOMPARE(child<QLabel>(&window, "nb_affiches")->text(), QStringLiteral("1 plieur affiché"));
    // The search reaches the bracketed tag as well as the rest of the name, and the accents are
    // ignored in capitals too.
    search->setText(QStringLiteral("ete"));
    QCOMPARE(column(window.monthGrid(), 2), (QStringList{"[été]ricou", "[ÉTÉ]ugo"}));
    search->setText(QStringLiteral("personne"));
    // With no match the header row alone remains, and the count has a wording of its own instead
    // of a zero.
    QCOMPARE(window.monthGrid()->rows(), 1);
    QCOMPARE(child<QLabel>(&window, "nb_affiches")->text(), QStringLiteral("aucun plieur affiché"));
}

// The database holds no history day. The window must still open, with its list empty and disabled,
// and say so in its label: the recorder stays empty, so no message box is used for it.
void TestFrmMois::emptyHistory() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmMois window(tmp.db(), nullptr);
    window.show();
    QCOMPARE(child<QComboBox>(&window, "cbo_mois")->count(), 0);
    QVERIFY(!child<QComboBox>(&window, "cbo_mois")->isEnabled());
    QCOMPARE(window.monthGrid()->rows(), 1);
    QVERIFY(child<QLabel>(&window, "lbl_equipe_mois")
                ->text()
                .startsWith(QStringLiteral("L'historique est vide")));
    QVERIFY(messages.messages().empty());
}

void TestFrmMois::refreshedAfterAnImport() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    // Days 0 to 8 of the fixture: the last one is 3 March, the end of the period checked below
    // before the new day is added.
    for (int d = 0; d < 9; ++d)
        monthfixture::writeMemberDay(tmp.db(), d);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showMonth();
    FrmMois* window = main.monthWindow();
    QVERIFY(window);
    QCOMPARE(child<QLabel>(window, "lbl_periode")->text(),
             QStringLiteral("du 28/02/2025 au 03/03/2025"));
    // What an import leaves: 10 March.
    monthfixture::writeMemberDay(tmp.db(), 9);
    main.reloadAfterImport();
    // Polls instead of comparing once, so the window may refresh after reloadAfterImport() has
    // returned. The rows checked next rely on this wait.
    QTRY_COMPARE(child<QLabel>(window, "lbl_periode")->text(),
                 QStringLiteral("du 28/02/2025 au 10/03/2025"));
    QCOMPARE(column(window->monthGrid(), 2).size(), 8);
    QVERIFY(messages.messages().empty());
}

void TestFrmMois::escapeCloses() {
    test::TempDatabase tmp;
    writeHistory(tmp);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showMonth();
    // A QPointer turns null if closing deletes the window; a plain pointer would dangle when
    // closedOrGone() is asked about it.
    QPointer<FrmMois> window = main.monthWindow();
    QVERIFY(window);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The key is sent to the search field, so Escape has to close the window even when a text
    // field receives it.
    QTest::keyClick(child<QLineEdit>(window, "txt_recherche"), Qt::Key_Escape);
    QTRY_VERIFY(test::closedOrGone(window));
}

void TestFrmMois::windowPlaceKept() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    QRect placed;
    {
        FrmMois window(tmp.db(), nullptr);
        window.show();
        // The size of a window never placed by the user. The tests above share the same settings,
        // so one that resized its window and ran before this one would break this check.
        QCOMPARE(window.size(), QSize(1000, 760));
        window.setGeometry(QRect(60, 40, 900, 700));
        // Taken after the move and before the block ends: the first window must be gone, its place
        // saved, before the second one is built and reads it.
        placed = window.frameGeometry();
    }
    FrmMois again(tmp.db(), nullptr);
    again.show();
    QCOMPARE(again.frameGeometry(), placed);
}

QTEST_MAIN(TestFrmMois)
#include "test_frm_mois.moc"
