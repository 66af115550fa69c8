// What the month's issue adds to the windows, driven by object name on the generated
// history of three months: the history window's card of active members, its tab
// « Sous-équipes » and « Objectif » for the chosen member; the teams window's crossings within
// the year and its « Objectif » in points and in rank.
#include "common/french_digits.h"
#include "grid/grid.h"
#include "history/gui/frm_historique.h"
#include "history/gui/sub_team_tab.h"
#include "support/find_child.h"
#include "support/month_fixture.h"
#include "support/test_db.h"
#include "teams/gui/frm_equipes.h"
#include "teams/gui/frm_objectif.h"
#include "widgets/message_box.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;
using test::child;

namespace {

// Starts at row 1 because row 0 holds the headers, so a grid with headers alone gives an empty
// list. The order is the one on screen, which lets a caller check the sort as well as the content.
QStringList column(Grid* grid, int col) {
    QStringList texts;
    for (int r = 1; r < grid->rows(); ++r)
        texts << grid->textAt(r, col);
    return texts;
}

// One string a data row, cells joined by a bar. An empty cell still leaves its bar, so a value
// that slips into the next column changes the string and fails the comparison.
QStringList rows(Grid* grid) {
    QStringList all;
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textAt(r, c);
        all << cells.join(QLatin1Char('|'));
    }
    return all;
}

QStringList items(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Shared start of the tests. The team followed is set to 1000, the one the teams window then names
// « Notre équipe ». Number 7 gets two names, '[été]ricou' in plieurs and 'Éric' in plieurs_noms,
// which is what lets the counts treat the renamed member as one. Call it before a window is built,
// since the windows are given this base in their constructor.
void writeHistory(test::TempDatabase& tmp) {
    tmp.setSettings(tmp.dir(), 100);
    monthfixture::writeMonthHistory(tmp.db());
    monthfixture::writeMonthTeams(tmp.db());
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = 1000"));
    tmp.exec(QStringLiteral("INSERT INTO plieurs VALUES (3, '[ABC]alice', '')"));
    tmp.exec(QStringLiteral("INSERT INTO plieurs VALUES (7, '[été]ricou', '')"));
    tmp.exec(QStringLiteral("INSERT INTO plieurs_noms VALUES (7, 'Éric', '')"));
}

// Expected texts group their digits through the same function as the program, so these tests pin
// the values and not the separator used between thousands.
QString g(qint64 value) {
    return frenchDigits(value);
}

} // namespace

// Each test writes its own temporary base and opens its own window, so none depends on what
// another left behind. The settings directory is the one thing they share.
class TestMonthWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void activeMembersCard();
    void membersTab();
    void subTeamTab();
    void subTeamTabWithoutPattern_data();
    void subTeamTabWithoutPattern();
    void memberGoal();
    void teamCrossings();
    void teamGoal_data();
    void teamGoal();

private:
    // Must outlive the tests: the directory is deleted with this object, and the settings path
    // points into it.
    QTemporaryDir m_config;
};

// Qt Test calls this before the other slots. Setting the path first matters because it does not
// affect QSettings objects that already exist; later ones in INI format and user scope go to the
// scratch directory instead of the user's own.
void TestMonthWindows::initTestCase() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestMonthWindows::activeMembersCard() {
    test::TempDatabase tmp;
    writeHistory(tmp);
    // Built before the window, so that a message raised during construction or showing is also
    // caught by the check at the end of the test.
    MessageRecorder messages;
    FrmHistorique window(tmp.db(), nullptr);
    window.show();
    auto* card = child<QLabel>(&window, "lbl_membres_actifs");
    QVERIFY(card);
    // The first two figures agree with the last day of the « Membres » tab, "10/03|10|7" in
    // membersTab: ten members present, seven of them active over 7 days.
    QCOMPARE(card->text(),
             QStringLiteral("Membres 10 · actifs 7 j 7 · actifs 50 j 9 · nouveaux 30 j 2"));
    QVERIFY(card->toolTip().contains(QStringLiteral("pas les machines")));
    QVERIFY(messages.messages().empty());
}

void TestMonthWindows::membersTab() {
    test::TempDatabase tmp;
    writeHistory(tmp);
    MessageRecorder messages;
    FrmHistorique window(tmp.db(), nullptr);
    window.show();
    // Read only once the tab is shown: every day's rows.
    QVERIFY(window.membersPerDay().empty());
    auto* tabs = child<QTabWidget>(&window, "onglets_graphique");
    QWidget* page = child<QWidget>(&window, "onglet_membres");
    QCOMPARE(tabs->tabText(tabs->indexOf(page)), QStringLiteral("Membres"));
    // Making the page current is what triggers the reading; without this step the list checked
    // below would still be empty.
    tabs->setCurrentWidget(page);
    // Each day becomes "day|present|active". The last part stays empty when active7 holds no
    // value, which is not the same as zero: 10 and 12 January have no recorded day at least 7 days
    // earlier to compare with. 14 February looks back to 5 February, the latest day not after the
    // 7th.
    QStringList days;
    for (const MembersOfDay& day : window.membersPerDay())
        days << QStringLiteral("%1|%2|%3")
                    .arg(day.day.toString(QStringLiteral("dd/MM")))
                    .arg(day.present)
                    .arg(day.active7 ? QString::number(*day.active7) : QString());
    // Each day against its own day 7 days back: 5 February looks back to 20 January; Éric
    // renamed is one member; twin twice on 28 February is one.
    QCOMPARE(days, (QStringList{"10/01|6|", "12/01|6|", "20/01|7|4", "31/01|7|5", "01/02|7|5",
                                "05/02|8|6", "14/02|8|5", "28/02|8|7", "03/03|9|8", "10/03|10|7"}));
    // isVisible needs the whole chain of parents shown, so this holds only with the window shown
    // and the tab current.
    QVERIFY(child<QChartView>(&window, "chart_membres")->isVisible());
    QCOMPARE(child<QChartView>(&window, "chart_membres")->chart()->series().size(), 2);
    QVERIFY(messages.messages().empty());
}

void TestMonthWindows::subTeamTab() {
    test::TempDatabase tmp;
    writeHistory(tmp);
    // After the C++ escapes the stored pattern is ^\[(\w+)\], with one capture group that names
    // the sub-team. It is written before the window is built, so the window finds it when it
    // opens.
    tmp.exec(QStringLiteral("UPDATE parms SET sous_equipes = '^\\[(\\w+)\\]'"));
    MessageRecorder messages;
    FrmHistorique window(tmp.db(), nullptr);
    window.show();
    auto* tabs = child<QTabWidget>(&window, "onglets_graphique");
    QVERIFY(tabs);
    QWidget* page = child<QWidget>(&window, "onglet_sous_equipes");
    QCOMPARE(tabs->tabText(tabs->indexOf(page)), QStringLiteral("Sous-équipes"));
    tabs->setCurrentWidget(page);
    QCOMPARE(child<QLabel>(&window, "lbl_sous_equipes")->text(),
             QStringLiteral("3 sous-équipes le 10/03/2025, selon le motif « ^\\[(\\w+)\\] »"));
    Grid* grid = child<Grid>(&window, "grille_sous_equipes");
    QStringList headers;
    for (int c = 0; c < grid->cols(); ++c)
        headers << grid->textAt(0, c);
    QCOMPARE(headers, (QStringList{"Rang", "Sous-équipe", "Membres", "Actifs 7 j", "Points",
                                   "Gain 24 h", "Gain 7 j", "PPD 7 j"}));
    // The points are the sum of the members listed below: 3000 + 6100 + 700 = 9800 for ABC. The
    // last column is the 7-day gain divided by 7 and rounded: 500 / 7 gives 71, 200 / 7 gives 29,
    // 450 / 7 gives 64. Names that differ only in case fall in one sub-team, shown in capitals,
    // and \w has to accept accented letters for ÉTÉ to appear.
    QCOMPARE(rows(grid), (QStringList{"1|ABC|3|2|" + g(9800) + "|500|500|71",
                                      "2|ÉTÉ|2|2|" + g(3150) + "|200|200|29",
                                      "3|XYZ|3|3|" + g(2500) + "|450|450|64"}));
    // The first one chosen: its members by position.
    auto* members = child<QListWidget>(&window, "liste_membres_sous_equipe");
    // The number is the member's position in the whole team, hence the jump from 2 to 8. The order
    // follows it and not the points: alice with 3000 comes before bob with 6100.
    QCOMPARE(items(members),
             (QStringList{"1. [ABC]alice : " + g(3000) + " points",
                          "2. [abc]bob : " + g(6100) + " points", "8. [abc]ivan : 700 points"}));
    // The click goes to the viewport, which is where an item view receives its mouse events. Model
    // rows do not count the header row that textAt counts, so model row 2 is textAt row 3, the XYZ
    // line.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(2, 1)).center());
    QCOMPARE(items(members),
             (QStringList{"3. [Xyz]chloé : " + g(1000) + " points",
                          "7. [XYZ]zoé : " + g(1200) + " points", "9. [XYZ]yann : 300 points"}));
    QCOMPARE(child<QLabel>(&window, "lbl_membres_sous_equipe")->text(),
             QStringLiteral("Membres de XYZ : 3"));
    // Sorted by name, the one chosen stays chosen.
    window.subTeamTab()->sortBy(1, Qt::DescendingOrder);
    // ÉTÉ stands between XYZ and ABC, so É sorts as an E. By plain character code it would come
    // after X and head this descending list. The sort also moves XYZ from the third row to the
    // first, so the check that follows shows that the choice follows the sub-team and not the row
    // number.
    QCOMPARE(column(grid, 1), (QStringList{"XYZ", "ÉTÉ", "ABC"}));
    QCOMPARE(child<QLabel>(&window, "lbl_membres_sous_equipe")->text(),
             QStringLiteral("Membres de XYZ : 3"));
    QVERIFY(messages.messages().empty());
}

void TestMonthWindows::subTeamTabWithoutPattern_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("title");
    QTest::newRow("none") << QString()
                          << QStringLiteral("Aucun motif de sous-équipes : donnez-en un dans "
                                            "Paramètres, « Sous-équipes ».");
    // Stored by hand or by an older program: said, not applied.
    QTest::newRow("refused") << QStringLiteral("(a)(b)")
                             << QStringLiteral("Le motif des sous-équipes doit avoir exactement "
                                               "un groupe de capture, entre parenthèses, qui "
                                               "nomme la sous-équipe : il en a 2.");
}

// With no usable pattern the tab explains itself in its label and raises no message box. The empty
// row leaves the parameter as writeHistory left it; the other stores a pattern with two groups,
// whose count the text repeats.
void TestMonthWindows::subTeamTabWithoutPattern() {
    QFETCH(QString, pattern);
    test::TempDatabase tmp;
    writeHistory(tmp);
    if (!pattern.isEmpty())
        tmp.exec(QStringLiteral("UPDATE parms SET sous_equipes = '%1'").arg(pattern));
    MessageRecorder messages;
    FrmHistorique window(tmp.db(), nullptr);
    window.show();
    QTEST(child<QLabel>(&window, "lbl_sous_equipes")->text(), "title");
    // One row means the headers alone: no sub-team is listed.
    QCOMPARE(child<Grid>(&window, "grille_sous_equipes")->rows(), 1);
    QCOMPARE(child<QListWidget>(&window, "liste_membres_sous_equipe")->count(), 0);
    QVERIFY(messages.messages().empty());
}

// Follows one goal window through two members. It stays open when the choice changes and works out
// its result again from the goal and date already entered.
void TestMonthWindows::memberGoal() {
    test::TempDatabase tmp;
    writeHistory(tmp);
    MessageRecorder messages;
    FrmHistorique window(tmp.db(), nullptr);
    window.show();
    int chloe = -1;
    // chooseMember takes an index into these rows, so the member is looked up by name instead of
    // relying on the order of the table.
    for (size_t i = 0; i < window.table().rows.size(); ++i) {
        if (window.table().rows[i].plieur == QStringLiteral("[Xyz]chloé"))
            chloe = int(i);
    }
    window.chooseMember(chloe);
    child<QPushButton>(&window, "bt_objectif")->click();
    FrmObjectif* goal = window.goalWindow();
    QVERIFY(goal);
    QCOMPARE(goal->objectName(), QStringLiteral("frm_objectif"));
    QVERIFY(goal->isVisible());
    // A member's goal is in points only.
    QVERIFY(!child<QRadioButton>(goal, "opt_rang")->isVisible());
    QCOMPARE(child<QLabel>(goal, "lbl_objectif_sujet")->text(),
             QStringLiteral("Objectif de [Xyz]chloé : %1 points, PPD 7 j 7, le 10/03/2025")
                 .arg(g(1000)));
    // Ten days after the latest day, 10 March. From 1000 points to 1500 that makes 500 / 10 = 50 a
    // day, and 50 against a PPD of 7 gives the 7,1 expected below.
    child<QDateEdit>(goal, "date_objectif")->setDate(QDate(2025, 3, 20));
    // Typed key by key, as a user would; the later goals are set in one go with setText. Both ways
    // must refresh the result without any button to press.
    QTest::keyClicks(child<QLineEdit>(goal, "txt_objectif"), QStringLiteral("1500"));
    QCOMPARE(child<QLabel>(goal, "lbl_resultat")->text(),
             QStringLiteral("50 PPD requis (7,1 × le PPD 7 j)"));
    // Another member chosen: the same goal for them.
    int dede = -1;
    for (size_t i = 0; i < window.table().rows.size(); ++i) {
        if (window.table().rows[i].plieur == QStringLiteral("dédé"))
            dede = int(i);
    }
    window.chooseMember(dede);
    // The goal of 1500 is still in the field, and dédé already has that many points.
    QCOMPARE(child<QLabel>(goal, "lbl_resultat")->text(), QStringLiteral("déjà atteint"));
    child<QLineEdit>(goal, "txt_objectif")->setText(QStringLiteral("5000"));
    // With no known 7-day PPD there is nothing to divide by, so the required rate is given without
    // a ratio.
    QCOMPARE(child<QLabel>(goal, "lbl_resultat")->text(),
             QStringLiteral("100 PPD requis (PPD 7 j inconnu)"));
    // A number with a space is refused outright; it is read neither as 5 nor as 5000.
    child<QLineEdit>(goal, "txt_objectif")->setText(QStringLiteral("5 000"));
    QCOMPARE(child<QLabel>(goal, "lbl_resultat")->text(),
             QStringLiteral("« 5 000 » n'est pas un objectif : un nombre entier à partir de 1, "
                            "sans espace, est attendu."));
    QVERIFY(messages.messages().empty());
}

void TestMonthWindows::teamCrossings() {
    test::TempDatabase tmp;
    writeHistory(tmp);
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    Grid* grid = window.radarGrid();
    // The radar: five ahead, the three kept behind.
    QCOMPARE(column(grid, 2),
             (QStringList{"10", "20", "30", "40", "50", "1000", "60", "70", "80"}));
    auto* all = child<QCheckBox>(&window, "chk_toutes");
    QVERIFY(all);
    QCOMPARE(all->text(), QStringLiteral("Toutes les équipes qui croisent dans l'année"));
    all->click();
    // The same grid is refilled, the followed team first and then the others by days to the
    // crossing. Teams 30, 60 and 80 of the radar drop out, and 16, absent from the radar, comes
    // in.
    QCOMPARE(column(grid, 2), (QStringList{"1000", "70", "40", "50", "20", "10", "16"}));
    // The followed team has no delay of its own, hence the empty cell. The last value shows that
    // the limit of a year is inclusive: 365 days after 10 March 2025 is 10 March 2026, the date
    // checked next.
    QCOMPARE(column(grid, 8), (QStringList{"", "7", "20", "20", "105", "123", "365"}));
    QCOMPARE(column(grid, 9).last(), QStringLiteral("10/03/2026"));
    QVERIFY(grid->foregroundAt(1, 0).isValid());
    QCOMPARE(child<QLabel>(&window, "lbl_radar")->text(),
             QStringLiteral("Toutes les équipes qui croisent l'équipe dans l'année, par jours"));
    // A second click unticks the box and must bring back the nine rows of the radar.
    all->click();
    QCOMPARE(column(grid, 2).size(), 9);
    QVERIFY(messages.messages().empty());
}

// The team has 1000000 points and a PPD of 10000 on 10 March. To reach 1500000 by the 30th it
// needs 500000 / 20 = 25000 a day, 2,5 times its PPD. Rank 101 is already reached and rank 100 is
// not, so the team stands at 101. Rank 50 falls outside the teams kept, so no rate is given, and
// an empty field gives an empty result, not an error.
void TestMonthWindows::teamGoal_data() {
    QTest::addColumn<bool>("rank");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("result");
    QTest::newRow("points") << false << "1500000" << QDate(2025, 3, 30)
                            << QStringLiteral("%1 PPD requis (2,5 × le PPD 7 j)").arg(g(25000));
    QTest::newRow("rang 100") << true << "100" << QDate(2025, 4, 9)
                              << QStringLiteral("%1 PPD requis (5,3 × le PPD 7 j)").arg(g(53334));
    QTest::newRow("rang 101") << true << "101" << QDate(2025, 4, 9)
                              << QStringLiteral("déjà atteint");
    QTest::newRow("rang 50") << true << "50" << QDate(2025, 4, 9)
                             << QStringLiteral("rang hors des équipes gardées");
    QTest::newRow("rien") << true << "" << QDate(2025, 4, 9) << QString();
}

void TestMonthWindows::teamGoal() {
    QFETCH(bool, rank);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    test::TempDatabase tmp;
    writeHistory(tmp);
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    child<QPushButton>(&window, "bt_objectif")->click();
    FrmObjectif* goal = window.goalWindow();
    QVERIFY(goal);
    QCOMPARE(child<QLabel>(goal, "lbl_objectif_sujet")->text(),
             QStringLiteral("Objectif de l'équipe 1000 (Notre équipe) : %1 points, PPD 7 j %2, "
                            "le 10/03/2025")
                 .arg(g(1000000), g(10000)));
    // A date before the latest day cannot be chosen.
    QCOMPARE(child<QDateEdit>(goal, "date_objectif")->minimumDate(), QDate(2025, 3, 11));
    // The date proposed is 30 days after the latest day. The earliest one allowed is the day after
    // it, so at least one day is left to divide the missing points by.
    QCOMPARE(child<QDateEdit>(goal, "date_objectif")->date(), QDate(2025, 4, 9));
    // Points are the starting choice, so only the rank rows click. The unit is chosen before the
    // number is entered, since the same digits mean something else in each.
    if (rank)
        child<QRadioButton>(goal, "opt_rang")->click();
    child<QDateEdit>(goal, "date_objectif")->setDate(date);
    child<QLineEdit>(goal, "txt_objectif")->setText(typed);
    QTEST(child<QLabel>(goal, "lbl_resultat")->text(), "result");
    QTEST(goal->resultText(), "result");
    QVERIFY(messages.messages().empty());
}

// The windows need a QApplication, which this macro creates. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMonthWindows)
#include "test_month_windows.moc"
