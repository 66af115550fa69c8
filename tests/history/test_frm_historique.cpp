/*
 * Drives the history window as a user would, with clicks on grids, headers, filters and milestones
 * and keys typed in the search box, then reads back what its widgets show. Each test fills a
 * scratch database through the fixture first, opens the window on it directly or through the main
 * window, and compares cells, labels and chart series with values worked out for those days. Small
 * helpers turn a grid into lists of texts, so that one comparison covers both content and order.
 * Tests keep a message recorder alive while the window is open, and many end by checking that no
 * message was shown.
 */
#include "grid/grid.h"
#include "history/gui/frm_historique.h"
#include "main_window/frm_vemo.h"
#include "support/find_child.h"
#include "support/history_fixture.h"
#include "support/test_db.h"
#include "widgets/busy_state.h"
#include "widgets/message_box.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;
using test::child;

namespace {

// Row 0 of a grid is its header, so the members start at row 1. A grid with nothing but its header
// gives an empty list, which is what the search that finds no one compares with.
QStringList column(Grid* grid, int col) {
    QStringList texts;
    for (int r = 1; r < grid->rows(); ++r)
        texts << grid->textAt(r, col);
    return texts;
}

// Column 1 holds the name in the history grid and in the radar alike. The list follows the rows on
// screen, so a comparison with it checks the sort as well as the filter.
QStringList names(Grid* grid) {
    return column(grid, 1);
}

QStringList headers(Grid* grid) {
    QStringList texts;
    for (int c = 0; c < grid->cols(); ++c)
        texts << grid->textAt(0, c);
    return texts;
}

// The rows of the radar, "name gap days", as the grid shows them.
QStringList radarRows(Grid* grid) {
    QStringList rows;
    // An empty cell still leaves the blank before it: a member with no day count reads "Broken 283
    // 000 " with a blank at the end, and the expected rows must carry that blank too.
    for (int r = 1; r < grid->rows(); ++r)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(grid->textAt(r, 1), grid->textAt(r, 2), grid->textAt(r, 3));
    return rows;
}

// The click goes to the header's viewport, the widget that receives the mouse, at the middle of
// the section: near an edge it would grab the resize handle instead of sorting. The position takes
// the horizontal scroll into account, but the column has to be in view for the click to land.
void clickHeader(Grid* grid, int col) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// A click on the member's name in the grid, as the user picks a member.
bool clickMember(Grid* grid, const QString& name) {
    // Names are compared exactly, so "Alice" and "alice" are two members here. The result is false
    // when the name is not shown, and callers wrap the call in QVERIFY so that a missing row stops
    // the test at once.
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->textAt(r, 1) != name)
            continue;
        // Two ways of counting meet here: textAt() counts the header as row 0, the model starts at
        // the first member. Grid row 4 is thus model row 3.
        const QModelIndex index = grid->model()->index(r - 1, 1);
        // Scrolling comes before visualRect(): the rectangle is in viewport coordinates, and for a
        // row out of view its center would lie where no click can reach it.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        return true;
    }
    return false;
}

// chosenMember() is an index into the table's rows, not a row of the grid, so it still names the
// member when a sort moves the row or a filter hides it. A negative value means that no one is
// chosen and gives an empty name.
QString chosenName(const FrmHistorique& window) {
    const int row = window.chosenMember();
    return row < 0 ? QString() : window.table().rows[size_t(row)].plieur;
}

// The window on the forty days of the history fixture, shown as the user sees it.
struct HistoryWindow {
    // The order of these members matters: they are destroyed in reverse, so the window goes first
    // and the database it was given goes last. The recorder also stands before the window is
    // built, to be there for messages raised while it opens.
    test::TempDatabase tmp;
    MessageRecorder messages;
    std::unique_ptr<FrmHistorique> window;

    HistoryWindow() {
        // The days are written before the window is built, so that it finds them on opening
        // without a reload.
        fixture::writeHistory(tmp.db());
        window = std::make_unique<FrmHistorique>(tmp.db(), nullptr);
        window->show();
    }
    Grid* grid() const { return window->historyGrid(); }
};

} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase() before them. A
// slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row; each run builds its own database, so rows do not disturb one another.
class TestFrmHistorique : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensFromTheMenu();
    void theLatestDay();
    void filtersAndSearch_data();
    void filtersAndSearch();
    void headerClickSorts_data();
    void headerClickSorts();
    void radarOfTheChosenMember_data();
    void radarOfTheChosenMember();
    void chosenMemberFollowsTheSort();
    void chartOfTheTeamAndTheMember();
    void milestonesOfTheDay();
    void nothingToShow_data();
    void nothingToShow();
    void refreshShowsTheNewDay();
    void heldOffDuringAnImport();
    void escapeCloses();
    void windowPlaceKept();
    void radarBeforeSevenDays();
    void keepsItsSizeAfterANewDay();

private:
    // Lives as long as the test object and is removed with it, so settings written under it by one
    // test are still there for the tests that follow.
    QTemporaryDir m_config;
};

// Has to run before any window is made, since setPath() has no effect on QSettings objects that
// already exist.
void TestFrmHistorique::initTestCase() {
    // Window places go to a scratch directory, never the user's, and start from none.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestFrmHistorique::opensFromTheMenu() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    fixture::writeHistory(tmp.db());
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    // The action is found by object name and triggered directly, without opening the menu. The
    // QVERIFY on the pointer leaves the test before a null one could be used, as do the similar
    // checks further down.
    auto* action = main.findChild<QAction*>(QStringLiteral("mnu_historique"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Historique"));
    action->trigger();
    FrmHistorique* window = main.historyWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->objectName(), QStringLiteral("frm_historique"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Historique - V1.1"));
    for (const char* name : {"grille_historique", "grille_radar"})
        QVERIFY(child<Grid>(window, name));
    QVERIFY(child<QChartView>(window, "chart_historique"));
    QVERIFY(child<QListWidget>(window, "liste_jalons"));
    QVERIFY(child<QLineEdit>(window, "txt_recherche"));
    for (const char* name : {"opt_tous", "opt_actifs", "opt_nouveaux", "opt_inactifs"})
        QVERIFY(child<QRadioButton>(window, name));
    // A second call brings the same window forward.
    action->trigger();
    // Comparing the pointers shows that the second trigger built no second window.
    QCOMPARE(main.historyWindow(), window);
    QVERIFY(messages.messages().empty());
}

void TestFrmHistorique::theLatestDay() {
    HistoryWindow w;
    Grid* grid = w.grid();
    // The order of the columns is relied on by the other tests, which name them by number: 1 is
    // the name, 5 the gain over 7 days, 9 the first day. A column added in between shifts those
    // numbers.
    QCOMPARE(headers(grid), (QStringList{"Rang", "Plieur", "QV-ref", "Points", "Gain 24 h",
                                         "Gain 7 j", "Gain 30 j", "Rang il y a 7 j", "Évol. 7 j",
                                         "Premier jour", "PPD 7 j", "Prochain jalon",
                                         "Jours au jalon", "Dernière mise à jour", "Rythme 24 h"}));
    // By rank on the latest day, one row per member.
    QCOMPARE(names(grid), (QStringList{"Marc", "Alice", "Fanny", "Chloé", "Broken", "Bob", "Éric",
                                       "Twin", "alice"}));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QStringList chloe;
    for (int c = 0; c < grid->cols(); ++c)
        chloe << grid->textAt(4, c);
    // Chloé's figures hang together: 240 000 points over the 8 days since 1 April make 30 000 a
    // day, and the 249 900 missing to reach 1 000 000 take 8.33 such days, shown as 9. Rank 5 then
    // and 4 now gives +1. She was first listed on 15 March, after the 30-day comparison day, so
    // that gain is her whole total.
    QCOMPARE(chloe, (QStringList{"4", "Chloé", "", "750\u202F100", "30\u202F000", "240\u202F000",
                                 "750\u202F100", "5", "+1", "15/03/2024", "30\u202F000",
                                 "1\u202F000\u202F000", "9", "", ""}));
    QCOMPARE(child<QLabel>(w.window.get(), "lbl_dernier_jour")->text(),
             QStringLiteral("09/04/2024"));
    // The day compared with can lie further back than the column's name says: seven days before 9
    // April is 2 April, yet 1 April is expected, and 9 March where thirty days would give 10
    // March. Gains per day must therefore be divided by the real distance, 8 days here and not 7.
    QCOMPARE(child<QLabel>(w.window.get(), "lbl_jours_compares")->text(),
             QStringLiteral("24 h : 08/04/2024, 7 j : 01/04/2024, 30 j : 09/03/2024"));
    QCOMPARE(child<QLabel>(w.window.get(), "nb_plieurs")->text(), QStringLiteral("9"));
    QCOMPARE(child<QLabel>(w.window.get(), "nb_partis")->text(), QStringLiteral("1"));
    QCOMPARE(child<QLabel>(w.window.get(), "nb_affiches")->text(),
             QStringLiteral("9 plieurs affichés"));
    QVERIFY(w.messages.messages().empty());
}

void TestFrmHistorique::filtersAndSearch_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("count");

    // Active and inactive split the nine members, six and three, while "new" overlaps with active:
    // alice, first listed on the latest day, is in both.
    QTest::newRow("active") << "opt_actifs"
                            << "" << QStringList{"Marc", "Alice", "Chloé", "Éric", "Twin", "alice"}
                            << "6 plieurs affichés";
    QTest::newRow("new") << "opt_nouveaux"
                         << "" << QStringList{"alice"} << "1 plieur affiché";
    QTest::newRow("inactive") << "opt_inactifs"
                              << "" << QStringList{"Fanny", "Broken", "Bob"}
                              << "3 plieurs affichés";
    // A part of the name, letter case and surrounding blanks aside.
    QTest::newRow("search") << "opt_tous"
                            << " ALI " << QStringList{"Alice", "alice"} << "2 plieurs affichés";
    // Accents aside as well, either way.
    QTest::newRow("search, accents aside") << "opt_tous"
                                           << "ERIC" << QStringList{"Éric"} << "1 plieur affiché";
    QTest::newRow("search, accented letters typed")
        << "opt_tous"
        << "chloe" << QStringList{"Chloé"} << "1 plieur affiché";
    QTest::newRow("search within a filter") << "opt_nouveaux"
                                            << "ali" << QStringList{"alice"} << "1 plieur affiché";
    // Bob exists but is inactive, so the empty result shows that search and filter must both
    // accept a member. It also covers the sentence used for a count of zero.
    QTest::newRow("search finds no one") << "opt_actifs"
                                         << "Bob" << QStringList{} << "aucun plieur affiché";
}

void TestFrmHistorique::filtersAndSearch() {
    QFETCH(QString, option);
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    QFETCH(QString, count);

    HistoryWindow w;
    // The temporary byte array behind constData() lives until the end of this statement, long
    // enough for the lookup. Keeping the pointer in a variable would leave it dangling.
    auto* button = child<QRadioButton>(w.window.get(), option.toUtf8().constData());
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isChecked());
    auto* searchBox = child<QLineEdit>(w.window.get(), "txt_recherche");
    QVERIFY(searchBox);
    // Typed a character at a time; keyClicks() knows only ASCII.
    for (const QChar ch : search)
        QTest::sendKeyEvent(QTest::Click, searchBox, Qt::Key_unknown, QString(ch), {});
    QCOMPARE(names(w.grid()), shown);
    QCOMPARE(child<QLabel>(w.window.get(), "nb_affiches")->text(), count);

    // Back to everyone: the whole day again, in the same order.
    searchBox->clear();
    // The box and the option narrow the list independently, so both have to be reset before all
    // nine members can come back.
    QTest::mouseClick(child<QRadioButton>(w.window.get(), "opt_tous"), Qt::LeftButton);
    QCOMPARE(names(w.grid()), (QStringList{"Marc", "Alice", "Fanny", "Chloé", "Broken", "Bob",
                                           "Éric", "Twin", "alice"}));
}

void TestFrmHistorique::headerClickSorts_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("indicatorOrder");

    // The first click does not give the same direction on each column: gains start with the
    // largest, names and first days with the smallest. The expected indicator order is therefore
    // part of the row.
    QTest::newRow("gain 7 days, largest first")
        << 5 << 1
        << QStringList{"Éric", "Chloé", "Alice", "Marc", "Twin", "alice", "Bob", "Fanny", "Broken"}
        << int(Qt::DescendingOrder);
    // The empty cell stays last either way.
    QTest::newRow("gain 7 days, turned round")
        << 5 << 2
        << QStringList{"Fanny", "Bob", "alice", "Twin", "Marc", "Alice", "Chloé", "Éric", "Broken"}
        << int(Qt::AscendingOrder);
    QTest::newRow("name") << 1 << 1 << QStringList{"Alice", "alice", "Bob",  "Broken", "Chloé",
                                                   "Éric",  "Fanny", "Marc", "Twin"}
                          << int(Qt::AscendingOrder);
    QTest::newRow("first day") << 9 << 1 << QStringList{"Marc", "Alice", "Fanny", "Broken", "Bob",
                                                        "Éric", "Twin",  "Chloé", "alice"}
                               << int(Qt::AscendingOrder);
    // The window opens sorted by rank, ascending, so a single click on that column already turns
    // it round.
    QTest::newRow("rank, turned round")
        << 0 << 1
        << QStringList{"alice", "Twin", "Éric", "Bob", "Broken", "Chloé", "Fanny", "Alice", "Marc"}
        << int(Qt::DescendingOrder);
}

void TestFrmHistorique::headerClickSorts() {
    QFETCH(int, col);
    QFETCH(int, clicks);
    QFETCH(QStringList, order);
    QFETCH(int, indicatorOrder);

    HistoryWindow w;
    // Clicks add up on one window: the first sorts by the column, a second on the same header
    // turns the order round.
    for (int i = 0; i < clicks; ++i)
        clickHeader(w.grid(), col);
    QCOMPARE(names(w.grid()), order);
    QCOMPARE(w.grid()->horizontalHeader()->sortIndicatorSection(), col);
    QCOMPARE(int(w.grid()->horizontalHeader()->sortIndicatorOrder()), indicatorOrder);

    // A filter keeps the sort.
    QTest::mouseClick(child<QRadioButton>(w.window.get(), "opt_inactifs"), Qt::LeftButton);
    // The expected list is picked out of the expected full order, so it follows the sort of the
    // row under test: Bob, Fanny, Broken for the largest gains first, but Bob, Broken, Fanny for
    // the rank turned round.
    QStringList inactive;
    for (const QString& name : order) {
        if (name == QLatin1String("Fanny") || name == QLatin1String("Broken") ||
            name == QLatin1String("Bob"))
            inactive << name;
    }
    QCOMPARE(names(w.grid()), inactive);
}

void TestFrmHistorique::radarOfTheChosenMember_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // Rows run from the nearest member ahead to the furthest, at most five in these cases: Éric is
    // seventh, so Marc, the sixth ahead of him, is left out. The number of days is the gap divided
    // by the difference between the two daily gains.
    QTest::addColumn<QStringList>("ahead"); // "name gap days"

    // Days over the 8 days from day7 to the latest day; Broken has no 7-day gain to count with.
    QTest::newRow("came back") << "Éric"
                               << "Radar : les plieurs juste devant Éric"
                               << QStringList{"Bob 105\u202F000 3", "Broken 283\u202F000 ",
                                              "Chloé 355\u202F100 19", "Fanny 395\u202F000 8",
                                              "Alice 995\u202F000 26"};
    // "jamais" stands where the member ahead gains at least as fast, so that the gap never closes:
    // Chloé, Alice and Marc all gain more than Bob over the week. Fanny gains less than he does,
    // so her 290 000 points can be caught up, in 57 days.
    QTest::newRow("inactive") << "Bob"
                              << "Radar : les plieurs juste devant Bob"
                              << QStringList{"Broken 178\u202F000 ", "Chloé 250\u202F100 jamais",
                                             "Fanny 290\u202F000 57", "Alice 890\u202F000 jamais",
                                             "Marc 1\u202F500\u202F000 jamais"};
    // A gap of 610 000 closed in 122 days means that Alice gains about 5 000 points a day more
    // than Marc.
    QTest::newRow("second") << "Alice"
                            << "Radar : les plieurs juste devant Alice"
                            << QStringList{"Marc 610\u202F000 122"};
    // No one is ahead of the first member, which changes the title and leaves the radar with its
    // header alone.
    QTest::newRow("first") << "Marc"
                           << "Radar : personne devant Marc" << QStringList{};
}

void TestFrmHistorique::radarOfTheChosenMember() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QStringList, ahead);

    HistoryWindow w;
    Grid* radar = child<Grid>(w.window.get(), "grille_radar");
    QVERIFY(radar);
    QCOMPARE(headers(radar), (QStringList{"Rang", "Plieur", "Écart", "Jours pour rattraper"}));
    // The first member shown is followed until the user picks another.
    QCOMPARE(chosenName(*w.window), QStringLiteral("Marc"));
    QVERIFY(clickMember(w.grid(), name));
    QCOMPARE(chosenName(*w.window), name);
    QCOMPARE(child<QLabel>(w.window.get(), "lbl_radar")->text(), title);
    QCOMPARE(radarRows(radar), ahead);
}

void TestFrmHistorique::chosenMemberFollowsTheSort() {
    HistoryWindow w;
    QVERIFY(clickMember(w.grid(), QStringLiteral("Fanny")));
    clickHeader(w.grid(), 1); // by name: Fanny is seventh
    QCOMPARE(chosenName(*w.window), QStringLiteral("Fanny"));
    // The model counts members from 0, so the seventh by name is row 6. The current row has to
    // move with the member and not stay at the place that was clicked.
    QCOMPARE(w.grid()->selectionModel()->currentIndex().row(), 6);

    // Hidden by the filter, she is still the member followed, and back in place afterwards.
    QTest::mouseClick(child<QRadioButton>(w.window.get(), "opt_actifs"), Qt::LeftButton);
    // Here the selection in the grid and the member followed part ways: with no row to stand on,
    // the current index is invalid, while the radar goes on with Fanny. Code that needs the member
    // must not take it from the selection.
    QVERIFY(!w.grid()->selectionModel()->currentIndex().isValid());
    QCOMPARE(chosenName(*w.window), QStringLiteral("Fanny"));
    QCOMPARE(child<QLabel>(w.window.get(), "lbl_radar")->text(),
             QStringLiteral("Radar : les plieurs juste devant Fanny"));
    QTest::mouseClick(child<QRadioButton>(w.window.get(), "opt_tous"), Qt::LeftButton);
    QCOMPARE(w.grid()->selectionModel()->currentIndex().row(), 6);
}

void TestFrmHistorique::chartOfTheTeamAndTheMember() {
    HistoryWindow w;
    QVERIFY(clickMember(w.grid(), QStringLiteral("Éric")));
    auto* view = child<QChartView>(w.window.get(), "chart_historique");
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QVERIFY(!child<QLabel>(w.window.get(), "lbl_historique_vide")->isVisible());
    QChart* chart = view->chart();
    // The series are told apart by position: the team comes first, the chosen member second.
    QCOMPARE(chart->series().size(), 2);
    auto* team = qobject_cast<QLineSeries*>(chart->series().at(0));
    auto* member = qobject_cast<QLineSeries*>(chart->series().at(1));
    QVERIFY(team && member);
    QCOMPARE(team->name(), QStringLiteral("Points gagnés par l'équipe"));
    QCOMPARE(member->name(), QStringLiteral("Points gagnés par Éric"));
    // A gain needs an earlier kept day to be counted from, so 34 points mean 35 kept days among
    // the 40 calendar days; the gaps between points are days without a record.
    QCOMPARE(team->count(), 34); // every day of the history but the first
    // His gains: the days that list him after a history day that listed him too.
    QCOMPARE(member->count(), 14);
    QCOMPARE(member->at(8), QPointF(11, 15000.0)); // 8 March to 11 March, two days not kept
    QCOMPARE(member->at(13), QPointF(39, 5000.0));

    const QList<QAbstractAxis*> dates = chart->axes(Qt::Horizontal);
    QCOMPARE(dates.size(), 1);
    // Forty calendar days: a label every seventh day, each on its day (days from 1 March).
    auto* dateAxis = qobject_cast<QCategoryAxis*>(dates.at(0));
    QVERIFY(dateAxis);
    QCOMPARE(dateAxis->categoriesLabels(),
             (QStringList{"01/03", "08/03", "15/03", "22/03", "29/03", "05/04"}));
    // The horizontal value is the number of days since 1 March, which is 0: 30 more days lead to
    // 31 March and 5 more to 5 April, hence 35. The next label would fall at 42, past the end of
    // the axis.
    QCOMPARE(dateAxis->endValue(QStringLiteral("05/04")), 35.0);
    // Half a day of margin on either side of the first day, 0, and the last, 39, keeps the end
    // points off the frame.
    QCOMPARE(dateAxis->min(), -0.5);
    QCOMPARE(dateAxis->max(), 39.5);
    // Both value axes in French threes.
    const QList<QAbstractAxis*> values = chart->axes(Qt::Vertical);
    QCOMPARE(values.size(), 2);
    for (QAbstractAxis* axis : values) {
        auto* category = qobject_cast<QCategoryAxis*>(axis);
        QVERIFY(category);
        const QStringList labels = category->categoriesLabels();
        QVERIFY(!labels.isEmpty());
        // Thousands are separated by U+202F, the narrow no-break space, so at least one label of
        // each axis must contain it. On failure the labels themselves are printed.
        QVERIFY2(labels.join(QLatin1Char('|')).contains(QChar(0x202F)),
                 qPrintable(labels.join(QLatin1Char('|'))));
    }
}

void TestFrmHistorique::milestonesOfTheDay() {
    HistoryWindow w;
    auto* list = child<QListWidget>(w.window.get(), "liste_jalons");
    QVERIFY(list);
    QCOMPARE(child<QLabel>(w.window.get(), "lbl_jalons")->text(),
             QStringLiteral("Jalons du 09/04/2024"));
    // alice's 1 500 points on her first day cross no milestone: nothing says when they did.
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(),
             QStringLiteral("Marc a franchi les 2\u202F000\u202F000 points"));
    // A milestone picks its member for the radar and the chart.
    QListWidgetItem* marc = list->item(0);
    // As with the grid, the item is scrolled into view first, because its rectangle is only worth
    // clicking when it lies inside the viewport.
    list->scrollToItem(marc);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(marc).center());
    QCOMPARE(chosenName(*w.window), QStringLiteral("Marc"));
    // The current row comes from the model, which leaves out the header, and textAt() counts it,
    // hence the 1 added.
    QCOMPARE(w.grid()->textAt(w.grid()->selectionModel()->currentIndex().row() + 1, 1),
             QStringLiteral("Marc"));
    QCOMPARE(child<QLabel>(w.window.get(), "lbl_radar")->text(),
             QStringLiteral("Radar : personne devant Marc"));
}

void TestFrmHistorique::nothingToShow_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("empty history")
        << 0 << "L'historique est vide : chaque mise à jour y ajoutera le classement du jour.";
    QTest::newRow("a single day") << 1 << "Rien à tracer : l'historique n'a encore qu'un jour.";
}

void TestFrmHistorique::nothingToShow() {
    QFETCH(int, days);
    QFETCH(QString, sentence);

    test::TempDatabase tmp;
    // The number of days only tells an empty history from one that holds something: a positive
    // value records a single day, whatever its size.
    if (days > 0)
        fixture::recordDay(tmp.db(), fixture::listing(20), 20);
    MessageRecorder messages;
    FrmHistorique window(tmp.db(), nullptr);
    window.show();
    QVERIFY(messages.messages().empty());
    auto* label = child<QLabel>(&window, "lbl_historique_vide");
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), sentence);
    QVERIFY(!child<QChartView>(&window, "chart_historique")->isVisible());
    auto* filters = child<QGroupBox>(&window, "cadre_filtre");
    auto* search = child<QLineEdit>(&window, "txt_recherche");
    QVERIFY(filters && search);
    if (days == 0) {
        QCOMPARE(window.historyGrid()->rows(), 1);
        // -1 is the value for no member chosen, the case that chosenName() turns into an empty
        // name.
        QCOMPARE(window.chosenMember(), -1);
        QVERIFY(!filters->isEnabled());
        QVERIFY(!search->isEnabled());
        QCOMPARE(child<QLabel>(&window, "lbl_dernier_jour")->text(), QStringLiteral("aucun"));
        QCOMPARE(child<QLabel>(&window, "nb_affiches")->text(),
                 QStringLiteral("aucun plieur affiché"));
        QCOMPARE(child<QLabel>(&window, "lbl_radar")->text(),
                 QStringLiteral("Radar : choisissez un plieur dans la liste"));
        QCOMPARE(window.radarGrid()->rows(), 1);
        // Sorting and refreshing an empty history is harmless.
        clickHeader(window.historyGrid(), 5);
        QTest::mouseClick(child<QPushButton>(&window, "bt_actualiser"), Qt::LeftButton);
        QCOMPARE(window.historyGrid()->rows(), 1);
    } else {
        // One row for the header and eight for the members listed on that day.
        QCOMPARE(window.historyGrid()->rows(), 1 + 8);
        QVERIFY(filters->isEnabled());
        // No day to compare with: empty cells, not zeros.
        QCOMPARE(window.historyGrid()->textAt(1, 5), QString());
        QCOMPARE(child<QLabel>(&window, "lbl_jours_compares")->text(),
                 QStringLiteral("24 h : aucun, 7 j : aucun, 30 j : aucun"));
    }
    QVERIFY(messages.messages().empty());
}

void TestFrmHistorique::refreshShowsTheNewDay() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    for (int t = 0; t < 3; ++t)
        fixture::recordDay(tmp.db(), fixture::listing(t), t);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showHistory();
    FrmHistorique* window = main.historyWindow();
    QVERIFY(window);
    // Bob is picked by hand, so that the check after the reload is about a choice the user made
    // and not about the member followed by default.
    QVERIFY(clickMember(window->historyGrid(), QStringLiteral("Bob")));
    QCOMPARE(child<QLabel>(window, "lbl_dernier_jour")->text(), QStringLiteral("03/03/2024"));

    // What an import leaves: a new day, Éric gone from it.
    fixture::recordDay(tmp.db(), fixture::listing(14), 14);
    // Only the main window is told about the import; the test never reloads the history window
    // itself, so the news has to be passed on to it while it is open.
    main.reloadAfterImport();
    QCOMPARE(child<QLabel>(window, "lbl_dernier_jour")->text(), QStringLiteral("15/03/2024"));
    QCOMPARE(child<QLabel>(window, "nb_partis")->text(), QStringLiteral("1"));
    QVERIFY(names(window->historyGrid()).contains(QStringLiteral("Chloé")));
    QVERIFY(!names(window->historyGrid()).contains(QStringLiteral("Éric")));
    // Still following the member chosen before.
    QCOMPARE(chosenName(*window), QStringLiteral("Bob"));
    QVERIFY(messages.messages().empty());
}

void TestFrmHistorique::heldOffDuringAnImport() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    fixture::writeHistory(tmp.db());
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showHistory();
    FrmHistorique* window = main.historyWindow();
    QVERIFY(window);
    auto* menu = child<QAction>(&main, "mnu_historique");
    auto* refresh = child<QPushButton>(window, "bt_actualiser");
    auto* view = child<QChartView>(window, "chart_historique");
    QVERIFY(menu && refresh && view);
    // The series is looked up again at each call, since drawing another member may replace the
    // objects on the chart; a series pointer kept from before could be stale.
    const auto memberLine = [view] { return view->chart()->series().value(1)->name(); };
    QCOMPARE(memberLine(), QStringLiteral("Points gagnés par Marc"));
    {
        // The inner block sets how long the import lasts: the application counts as busy from here
        // until the scope object is destroyed at the closing brace.
        BusyScope import;
        QVERIFY(!menu->isEnabled());
        QVERIFY(!refresh->isEnabled());
        // The table in memory still answers; the member's days wait for the data.
        QVERIFY(clickMember(window->historyGrid(), QStringLiteral("Éric")));
        QCOMPARE(child<QLabel>(window, "lbl_radar")->text(),
                 QStringLiteral("Radar : les plieurs juste devant Éric"));
        QCOMPARE(memberLine(), QStringLiteral("Points gagnés par Marc"));
    }
    QVERIFY(menu->isEnabled());
    QVERIFY(refresh->isEnabled());
    // No further click and no event processing come between the end of the scope and this check.
    // The choice made while busy must therefore be remembered and drawn as the scope ends.
    QCOMPARE(memberLine(), QStringLiteral("Points gagnés par Éric"));
    QVERIFY(messages.messages().empty());
}

void TestFrmHistorique::escapeCloses() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showHistory();
    // A QPointer turns null when the window is deleted, so the last check can look at it whether
    // Escape hides the window or destroys it.
    QPointer<FrmHistorique> window = main.historyWindow();
    QVERIFY(window);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The key goes to the search box and not to the window: it has to travel up from the child
    // that holds it for the window to close. The last check then polls with the event loop
    // running, as a deletion may be deferred.
    QTest::keyClick(child<QLineEdit>(window, "txt_recherche"), Qt::Key_Escape);
    QTRY_VERIFY(test::closedOrGone(window));
}

void TestFrmHistorique::windowPlaceKept() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    QRect placed;
    {
        FrmHistorique window(tmp.db(), nullptr);
        window.show();
        // Never placed yet: its design size, wider when the columns need it (every one in
        // view on this large screen).
        QCOMPARE(window.height(), 880);
        QVERIFY(window.width() >= 1140);
        // Both dimensions are below the design size, 900 by 700 against 1140 by 880, so the second
        // window cannot match by merely opening at its default.
        window.setGeometry(QRect(60, 40, 900, 700));
        placed = window.frameGeometry();
    }
    FrmHistorique again(tmp.db(), nullptr);
    again.show();
    // The first window is gone by now, so its place must have been saved by the end of its life.
    // The frame is compared, title bar included.
    QCOMPARE(again.frameGeometry(), placed);
}

void TestFrmHistorique::radarBeforeSevenDays() {
    // Four days of history: no seven-day gains yet, and the radar says why.
    test::TempDatabase tmp;
    for (int t = 0; t < 4; ++t)
        fixture::recordDay(tmp.db(), fixture::listing(t), t);
    MessageRecorder messages;
    FrmHistorique window(tmp.db(), nullptr);
    window.show();
    QVERIFY(clickMember(window.historyGrid(), QStringLiteral("Bob")));
    Grid* radar = window.radarGrid();
    // Without this check an empty radar would pass, as the loop below would have no row to test.
    QVERIFY(radar->rows() > 1);
    QCOMPARE(radar->textAt(0, 3), QStringLiteral("Jours pour rattraper"));
    for (int row = 1; row < radar->rows(); ++row)
        QCOMPARE(radar->textAt(row, 3), QStringLiteral("7 jours d'historique sont nécessaires"));
}

void TestFrmHistorique::keepsItsSizeAfterANewDay() {
    // One day, then a second one read: the chart appears, the window keeps its size.
    test::TempDatabase tmp;
    fixture::recordDay(tmp.db(), fixture::listing(0), 0);
    MessageRecorder messages;
    FrmHistorique window(tmp.db(), nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize opened = window.size();
    fixture::recordDay(tmp.db(), fixture::listing(1), 1);
    window.reload();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Showing the chart can post layout requests that are handled later. Running the pending
    // events before the size is read lets a window that would grow do so in time to be caught.
    QCoreApplication::processEvents();
    QVERIFY(child<QChartView>(&window, "chart_historique")->isVisible());
    QCOMPARE(window.size(), opened);
    // The third day covers the other case: the chart is already visible and is only redrawn, which
    // must not change the size either.
    fixture::recordDay(tmp.db(), fixture::listing(2), 2);
    window.reload();
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), opened);
}

// Supplies main() with the QApplication that the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestFrmHistorique)
#include "test_frm_historique.moc"
