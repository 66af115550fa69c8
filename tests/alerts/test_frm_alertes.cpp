// « Alertes du jour »: the day's alerts one row each, driven by object name.
#include "alerts/alert_rows.h"
#include "alerts/day_alerts.h"
#include "alerts/gui/frm_alertes.h"
#include "common/french_digits.h"
#include "grid/grid.h"
#include "history/gui/frm_historique.h"
#include "main_window/frm_vemo.h"
#include "support/find_child.h"
#include "support/history_fixture.h"
#include "support/test_db.h"
#include "teams/gui/frm_equipes.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;
using vemo::test::child;

namespace {

// Reads the cells through textAt, so a comparison covers the text the grid displays. The grid
// counts its header as row 0, which is how one test reads the column titles with this helper.
QStringList rowTexts(const Grid* grid, int row) {
    QStringList texts;
    for (int c = 0; c < grid->cols(); ++c)
        texts << grid->textAt(row, c);
    return texts;
}

// Starts at row 1 to leave the header out. Every cell keeps its place between the bars, so an
// empty last cell shows as a trailing bar, as in "Départ|Dédé|Parti : Dédé|".
QStringList shownRows(const Grid* grid) {
    QStringList rows;
    for (int r = 1; r < grid->rows(); ++r)
        rows << rowTexts(grid, r).join(QLatin1Char('|'));
    return rows;
}

// The row is counted as the grid counts it, header included, while the model has no header row:
// grid row 1 is model row 0, hence the row - 1.
void doubleClickRow(Grid* grid, int row) {
    const QModelIndex index = grid->model()->index(row - 1, 0);
    // visualRect gives viewport coordinates, so a row scrolled out of view would put the click
    // point outside the viewport. Scrolling has to come first.
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    // As a mouse does it: the first click, then the second one's double-click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Goes through the main window's own button, so the window under test is the one that the main
// window keeps and wires to its history and teams windows. Null when the button is missing, which
// callers check before using the result.
FrmAlertes* openAlerts(FrmVemo& main) {
    auto* button = child<QPushButton>(&main, "bt_alertes");
    if (!button)
        return nullptr;
    button->click();
    return main.alertsWindow();
}

// n alerts of every kind in turn, names and figures of their own.
DayAlerts manyAlerts(int n) {
    DayAlerts alerts;
    alerts.day = QDate(2026, 8, 16);
    const std::vector<AlertKind> kinds = alert_rows::kinds();
    for (int i = 0; i < n; ++i) {
        const AlertKind kind = kinds[size_t(i) % kinds.size()];
        // The two team kinds carry a team number and name but no member and no figure. The other
        // kinds are the reverse, with 0 as their team number.
        const bool team = kind == AlertKind::TeamPassed || kind == AlertKind::PassedByTeam;
        // The index makes each name unique, and the length, with the thirteen-digit figures below,
        // strains the column widths in manyAlertsFitTheScreen.
        const QString name = QStringLiteral("Plieur_%1_à_rallonge_pour_voir").arg(i);
        alerts.alerts.push_back({kind, team ? QString() : name,
                                 QStringLiteral("Ce qui est arrivé à %1, en une ligne").arg(name),
                                 team ? std::nullopt : std::optional<qint64>(1234567890123 - i),
                                 team ? quint32(100000 + i) : 0u,
                                 team ? QStringLiteral("Équipe %1").arg(i) : QString()});
    }
    return alerts;
}

} // namespace

// Each test builds its own database and windows, and shares only the settings directory and the
// screen area source with the others. cleanup resets both, so the tests do not depend on their
// order. A slot ending in _data supplies the rows for the slot of the same name, which runs once
// for each row.
class TestFrmAlertes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void opensFromTheStatusLine();
    void rowsFromTheAlerts();
    void filteredByKind_data();
    void filteredByKind();
    void searchIsAccentBlind_data();
    void searchIsAccentBlind();
    void sortedByAHeader();
    void copiedAsTabSeparatedText();
    void doubleClickOpensTheMembersHistory();
    void doubleClickOnATeamOpensTheTeams();
    void escapeCloses();
    void refreshedAfterAnImport();
    void manyAlertsFitTheScreen_data();
    void manyAlertsFitTheScreen();

private:
    // A member rather than a local of initTestCase, because QTemporaryDir deletes its directory
    // when destroyed and the settings path must stay valid through the last test.
    QTemporaryDir m_config;
};

void TestFrmAlertes::initTestCase() {
    // setPath has no effect on QSettings objects that already exist, so the redirection must come
    // before any window is built. It covers the INI format in user scope, the same pair that
    // cleanup opens.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestFrmAlertes::cleanup() {
    // Empties what a window may have stored under these names, so that one test's window state
    // cannot influence the next. Qt Test calls this after every test and every data row, even when
    // a check has failed and returned early.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vemo"),
              QStringLiteral("fenetres"))
        .clear();
    // manyAlertsFitTheScreen installs a fixed area. Removing it here rather than at the end of
    // that test also covers a run that stops at a failed check.
    setAvailableAreaSource({});
}

void TestFrmAlertes::opensFromTheStatusLine() {
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    tmp.setSettings(tmp.dir(), 100);
    // Locals are destroyed in reverse order, so the window declared below goes first, while the
    // recorder and the database still exist. The other tests with a local window keep this order
    // too.
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    auto* button = child<QPushButton>(&main, "bt_alertes");
    QVERIFY(button);
    // Drawn as a button, not as the status line's text.
    QVERIFY(!button->isFlat());
    FrmAlertes* window = openAlerts(main);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(window->objectName(), QStringLiteral("frm_alertes"));
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Alertes du jour")));
    // The expected count is read from the same database rather than written as a number, so a
    // change in the fixture's history moves it too. The button, the grid and the label must all
    // agree with this one reading.
    const DayAlerts alerts = readDayAlerts(tmp.db(), 2);
    QCOMPARE(button->text(), QStringLiteral("Alertes du jour : %1").arg(alerts.alerts.size()));
    QCOMPARE(window->alertsGrid()->rows() - 1, int(alerts.alerts.size()));
    QCOMPARE(child<QLabel>(window, "lbl_jour")->text(),
             QStringLiteral("Alertes du 09/04/2024 : %1").arg(alerts.alerts.size()));
    // A second click brings the same window forward.
    button->click();
    QCOMPARE(main.alertsWindow(), window);
    QVERIFY(messages.messages().empty());
}

// The window is neither shown nor given any alerts, and its grid is checked straight after
// construction. The constructor itself must therefore read the database and fill the rows before
// it returns.
void TestFrmAlertes::rowsFromTheAlerts() {
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    MessageRecorder messages;
    FrmAlertes window(tmp.db(), nullptr);
    const Grid* grid = window.alertsGrid();
    QCOMPARE(rowTexts(grid, 0),
             (QStringList{"Genre", "Plieur ou équipe", "Ce qui s'est passé", "Chiffre"}));
    // Each row from its alert's fields, in the order computed.
    const DayAlerts alerts = readDayAlerts(tmp.db(), 2);
    QCOMPARE(grid->rows() - 1, int(alerts.alerts.size()));
    for (size_t i = 0; i < alerts.alerts.size(); ++i) {
        const Alert& alert = alerts.alerts[i];
        // The subject column equals plieur only for a member's alert. A team's alert shows the
        // team's name and number there, as copiedAsTabSeparatedText expects, so one with an empty
        // plieur in the fixture's day would fail here.
        QCOMPARE(grid->textAt(int(i) + 1, 1), alert.plieur);
        QCOMPARE(grid->textAt(int(i) + 1, 2), alert.text);
    }
    // What the history of 9 April says, read from the rows the window shows.
    const QStringList rows = shownRows(grid);
    QVERIFY2(rows.contains(QStringLiteral("Départ|Dédé|Parti : Dédé|")),
             qPrintable(rows.join('\n')));
    // One arg call replaces every %1 in the string, so the same formatted number is expected both
    // in the sentence and in the figure column.
    QVERIFY(rows.contains(QStringLiteral("Jalon|Marc|Jalon franchi : Marc a dépassé %1 points|%1")
                              .arg(frenchDigits(qint64(2000000)))));
    // The sentence in the middle is left out of the check: the start of the row fixes the kind and
    // the member, and its end fixes the figure with its sign.
    const auto fanny = std::find_if(rows.begin(), rows.end(), [](const QString& row) {
        return row.startsWith(QStringLiteral("Points en baisse|Fanny|"));
    });
    QVERIFY(fanny != rows.end());
    QVERIFY(fanny->endsWith(QLatin1Char('|') + frenchDigits(qint64(-48000))));
    QCOMPARE(child<QLabel>(&window, "nb_affichees")->text(),
             QStringLiteral("%1 alertes affichées sur %1").arg(alerts.alerts.size()));
    QVERIFY(messages.messages().empty());
}

void TestFrmAlertes::filteredByKind_data() {
    // The kind travels as an int, which needs no metatype declaration for the enum. The test casts
    // it back to AlertKind.
    QTest::addColumn<int>("kind");
    for (const AlertKind kind : alert_rows::kinds())
        QTest::newRow(qPrintable(alert_rows::kindText(kind))) << int(kind);
}

void TestFrmAlertes::filteredByKind() {
    QFETCH(int, kind);
    MessageRecorder messages;
    test::TempDatabase tmp;
    FrmAlertes window(tmp.db(), nullptr);
    // Replaces what the constructor read from a database without history, so the grid holds just
    // these 40 rows.
    window.showAlerts(manyAlerts(40));
    auto* kinds = child<QComboBox>(&window, "cmb_genre");
    // "Toutes" comes before the kinds, hence one entry more than there are kinds. The return to
    // index 0 at the end relies on this place.
    QCOMPARE(kinds->itemText(0), QStringLiteral("Toutes"));
    QCOMPARE(kinds->count(), int(alert_rows::kinds().size()) + 1);
    kinds->setCurrentIndex(kinds->findText(alert_rows::kindText(AlertKind(kind))));
    const Grid* grid = window.alertsGrid();
    // 40 alerts of eight kinds in turn: five of each.
    QCOMPARE(grid->rows() - 1, 5);
    for (int r = 1; r < grid->rows(); ++r)
        QCOMPARE(grid->textAt(r, 0), alert_rows::kindText(AlertKind(kind)));
    // The second number stays the total before filtering. Only the first follows the filter.
    QCOMPARE(child<QLabel>(&window, "nb_affichees")->text(),
             QStringLiteral("5 alertes affichées sur 40"));
    // All 40 rows come back without another showAlerts, so the filter must hide alerts and not
    // discard them.
    kinds->setCurrentIndex(0);
    QCOMPARE(grid->rows() - 1, 40);
}

void TestFrmAlertes::searchIsAccentBlind_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("subjects");
    QTest::newRow("as written") << "Dédé" << QStringList{"Dédé"};
    QTest::newRow("no accents") << "dede" << QStringList{"Dédé"};
    QTest::newRow("capitals") << "DEDE" << QStringList{"Dédé"};
    QTest::newRow("blanks around") << "  fanny " << QStringList{"Fanny"};
    // "parti" is in no member's name: it matches the sentence "Parti : Dédé", so the search has to
    // cover the text column as well as the subject.
    QTest::newRow("a word of the sentence") << "parti" << QStringList{"Dédé"};
    QTest::newRow("nothing") << "zorro" << QStringList{};
}

void TestFrmAlertes::searchIsAccentBlind() {
    QFETCH(QString, typed);
    QFETCH(QStringList, subjects);
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    MessageRecorder messages;
    FrmAlertes window(tmp.db(), nullptr);
    // The grid is read right after setText with no event loop in between, so the filter has to be
    // applied at once. A delay timer in the search box would make this test fail.
    child<QLineEdit>(&window, "txt_recherche")->setText(typed);
    const Grid* grid = window.alertsGrid();
    QStringList shown;
    for (int r = 1; r < grid->rows(); ++r)
        shown << grid->textAt(r, 1);
    // The whole list is compared, so a further alert matching the typed text would fail the test
    // as surely as a missing one.
    QCOMPARE(shown, subjects);
}

void TestFrmAlertes::sortedByAHeader() {
    MessageRecorder messages;
    test::TempDatabase tmp;
    FrmAlertes window(tmp.db(), nullptr);
    DayAlerts alerts;
    alerts.day = QDate(2026, 8, 16);
    // Émile has no figure, and Bob's is below zero, so a missing figure treated as 0 would land
    // between Bob's -5 and Zoé's 10 instead of last.
    alerts.alerts = {{AlertKind::New, "Zoé", "Nouveau : Zoé", 10},
                     {AlertKind::Departed, "Émile", "Parti : Émile"},
                     {AlertKind::Milestone, "Anna", "Jalon franchi", 1000000},
                     {AlertKind::PointsDown, "Bob", "Points en baisse", -5}};
    window.showAlerts(alerts);
    Grid* grid = window.alertsGrid();
    const auto subjects = [grid] {
        QStringList names;
        for (int r = 1; r < grid->rows(); ++r)
            names << grid->textAt(r, 1);
        return names;
    };
    QCOMPARE(subjects(), (QStringList{"Zoé", "Émile", "Anna", "Bob"}));
    // The figure from the largest first, the alert without one last either way.
    emit grid->headerClicked(alert_rows::Figure);
    QCOMPARE(subjects(), (QStringList{"Anna", "Zoé", "Bob", "Émile"}));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), int(alert_rows::Figure));
    // The same header again turns the order round to -5, 10, 1000000. Émile stays last, where a
    // plain reversal of the previous list would have put him first.
    emit grid->headerClicked(alert_rows::Figure);
    QCOMPARE(subjects(), (QStringList{"Bob", "Zoé", "Anna", "Émile"}));
    // Names in the language's order: É beside E.
    emit grid->headerClicked(alert_rows::Subject);
    QCOMPARE(subjects(), (QStringList{"Anna", "Bob", "Émile", "Zoé"}));
    // Kinds follow an order of their own, here milestone, new, departed, points down. Sorting by
    // the displayed text would put "Départ" before "Jalon".
    emit grid->headerClicked(alert_rows::Kind);
    QCOMPARE(subjects(), (QStringList{"Anna", "Zoé", "Émile", "Bob"}));
    // The sort stays through a filter and a reading again.
    child<QLineEdit>(&window, "txt_recherche")->setText(QStringLiteral("n"));
    // Émile drops out because neither his name nor "Parti : Émile" has an n. Zoé stays through
    // "Nouveau" and Bob through "Points en baisse".
    QCOMPARE(subjects(), (QStringList{"Anna", "Zoé", "Bob"}));
    // New alerts replace the old ones, but the typed search and the chosen sort still apply: Émile
    // stays hidden and the kinds keep their order.
    window.showAlerts(alerts);
    QCOMPARE(subjects(), (QStringList{"Anna", "Zoé", "Bob"}));
}

void TestFrmAlertes::copiedAsTabSeparatedText() {
    MessageRecorder messages;
    test::TempDatabase tmp;
    FrmAlertes window(tmp.db(), nullptr);
    DayAlerts alerts;
    alerts.day = QDate(2026, 8, 16);
    alerts.alerts = {
        {AlertKind::Milestone, "=SOMME(A1)", "Jalon franchi : =SOMME(A1)", 1000000},
        {AlertKind::Departed, "Ligne\tà part", "Parti"},
        {AlertKind::TeamPassed, QString(), "Équipe dépassée", std::nullopt, 37726, "Les Plieurs"}};
    window.showAlerts(alerts);
    // The leading apostrophe goes only to a cell that begins with the equals sign. The sentence
    // "Jalon franchi : =SOMME(A1)" contains the same formula further on and is copied as it is. A
    // missing figure leaves an empty last cell, so its line ends in a TAB.
    child<QPushButton>(&window, "bt_copier")->click();
    // Plain digits, a formula kept as text, a TAB kept inside its cell.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Genre\tPlieur ou équipe\tCe qui s'est passé\tChiffre\n"
                            "Jalon\t'=SOMME(A1)\tJalon franchi : =SOMME(A1)\t1000000\n"
                            "Départ\t\"Ligne\tà part\"\tParti\t\n"
                            "Équipe dépassée\tLes Plieurs (n° 37726)\tÉquipe dépassée\t\n"));
    // Only what the filter shows.
    child<QComboBox>(&window, "cmb_genre")
        ->setCurrentIndex(
            child<QComboBox>(&window, "cmb_genre")->findText(QStringLiteral("Départ")));
    child<QPushButton>(&window, "bt_copier")->click();
    // Every line ends in a newline, the last included: two of them mean the header and the one
    // departure, where the unfiltered copy had four.
    QCOMPARE(QGuiApplication::clipboard()->text().count(QLatin1Char('\n')), 2);
}

void TestFrmAlertes::doubleClickOpensTheMembersHistory() {
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    FrmAlertes* window = openAlerts(main);
    QVERIFY(window);
    // The rows need their final layout before a click can be aimed at one, so the window must be
    // on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Fanny's points went down: her row in the history.
    child<QLineEdit>(window, "txt_recherche")->setText(QStringLiteral("fanny"));
    Grid* grid = window->alertsGrid();
    // The header and one match: after the search, row 1 is Fanny's wherever her alert stood in the
    // full list.
    QCOMPARE(grid->rows(), 2);
    doubleClickRow(grid, 1);
    QTRY_VERIFY(main.historyWindow());
    FrmHistorique* history = main.historyWindow();
    QVERIFY(history->isVisible());
    // Checked before the value is used as an index, since a negative one cast to size_t would
    // become a huge number and read far outside the rows.
    QVERIFY(history->chosenMember() >= 0);
    QCOMPARE(history->table().rows[size_t(history->chosenMember())].plieur,
             QStringLiteral("Fanny"));
    // Hidden by the history's own search: the search gives way.
    child<QLineEdit>(history, "txt_recherche")->setText(QStringLiteral("Marc"));
    child<QLineEdit>(window, "txt_recherche")->setText(QStringLiteral("dédé"));
    QVERIFY(!history->showMember(QStringLiteral("Dédé"))); // gone: not in the latest day
    // Fanny is in the latest day but hidden by the search for "Marc", so showMember must clear
    // that search before choosing her. Its false for Dédé above means that the member cannot be
    // shown at all.
    QVERIFY(history->showMember(QStringLiteral("Fanny")));
    QCOMPARE(child<QLineEdit>(history, "txt_recherche")->text(), QString());
    QCOMPARE(history->table().rows[size_t(history->chosenMember())].plieur,
             QStringLiteral("Fanny"));
    QVERIFY(messages.messages().empty());
}

void TestFrmAlertes::doubleClickOnATeamOpensTheTeams() {
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    FrmAlertes* window = openAlerts(main);
    QVERIFY(window);
    DayAlerts alerts;
    alerts.day = QDate(2024, 4, 9);
    alerts.alerts = {{AlertKind::TeamPassed, QString(), "Équipe dépassée : X (n° 37726)",
                      std::nullopt, 37726, "X"}};
    // The handmade alert replaces the fixture's, so row 1 is certain to be a team's. Its plieur is
    // empty and only the team number can lead anywhere.
    window->showAlerts(alerts);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    doubleClickRow(window->alertsGrid(), 1);
    QTRY_VERIFY(main.teamsWindow());
    QVERIFY(main.teamsWindow()->isVisible());
    // Checked after the teams window has appeared, when the double-click has been handled: a
    // team's alert must not open the history as well.
    QVERIFY(!main.historyWindow());
}

void TestFrmAlertes::escapeCloses() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    // Allocated with new because WA_DeleteOnClose makes Qt delete the window. A local one would be
    // destroyed a second time at the end of the scope.
    auto* window = new FrmAlertes(tmp.db(), nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // QPointer turns null when its object is destroyed, so the end of the test can ask whether the
    // window is gone without touching freed memory.
    QPointer<FrmAlertes> alive(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(child<QLabel>(window, "lbl_jour")->text(),
             QStringLiteral("L'historique est vide : aucune alerte."));
    QTest::keyClick(window, Qt::Key_Escape);
    // Closing deletes the window through the event loop and not on the spot, so the check has to
    // poll while events are processed.
    QTRY_VERIFY(!alive);
}

void TestFrmAlertes::refreshedAfterAnImport() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    // The history up to 8 April, then 9 April as an import writes it.
    std::vector<fixture::Listed> last = fixture::listing(38);
    for (int t = 0; t < 39; ++t)
        if (fixture::isHistoryDay(t))
            fixture::recordDay(tmp.db(), fixture::listing(t), t);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    FrmAlertes* window = openAlerts(main);
    QVERIFY(window);
    QVERIFY(child<QLabel>(window, "lbl_jour")
                ->text()
                .startsWith(QStringLiteral("Alertes du 08/04/2024")));
    // Writes to the database behind the open window's back. Nothing changes on screen until the
    // main window is told to reload, and it must then pass the news on to the alerts window.
    fixture::recordDay(tmp.db(), fixture::listing(39), 39);
    main.reloadAfterImport();
    QTRY_VERIFY(child<QLabel>(window, "lbl_jour")
                    ->text()
                    .startsWith(QStringLiteral("Alertes du 09/04/2024")));
    // Counted only once the label shows the new day. The window is still the one opened before the
    // import, so it was refreshed in place.
    QCOMPARE(window->alertsGrid()->rows() - 1, int(readDayAlerts(tmp.db(), 2).alerts.size()));
}

void TestFrmAlertes::manyAlertsFitTheScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280x800") << QSize(1280, 800);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void TestFrmAlertes::manyAlertsFitTheScreen() {
    QFETCH(QSize, screen);
    // A panel along the top, as GNOME's.
    const QRect area(0, 32, screen.width(), screen.height() - 32);
    // The lambda keeps its own copy of area, so the source stays valid after this function returns
    // and until cleanup removes it. It is set before the window is built, so that sizing and
    // placing can already use it.
    setAvailableAreaSource([area] { return area; });
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmAlertes window(tmp.db(), nullptr);
    window.showAlerts(manyAlerts(5000));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // geometry() leaves out the window manager's frame. Its margins are added so that the title
    // bar and borders must fit too: on the 1280x800 screen, between y = 32 and y = 800.
    const QRect framed = window.geometry().marginsAdded(windowFrameMargins(&window));
    QVERIFY2(area.contains(framed), qPrintable(QDebug::toString(framed)));
    // Every column in view, the last one whole; the rows scroll.
    Grid* grid = window.alertsGrid();
    QCOMPARE(grid->rows() - 1, 5000);
    QHeaderView* header = grid->horizontalHeader();
    const int last = alert_rows::Figure;
    // The left edge of the last column plus its width is its right edge in viewport coordinates.
    // If that stays within the viewport's width, the earlier columns fit as well.
    QVERIFY(header->sectionViewportPosition(last) + header->sectionSize(last) <=
            grid->viewport()->width());
    QVERIFY(grid->verticalScrollBar()->isVisible());
    for (const char* name : {"bt_copier", "bt_fermer", "bt_actualiser"}) {
        QWidget* button = child<QWidget>(&window, name);
        QVERIFY(button->isVisible());
        // A button's own position is relative to its parent, which may be a nested widget, so
        // mapTo converts it to the window's coordinates before comparing.
        QVERIFY(window.rect().contains(QRect(button->mapTo(&window, QPoint()), button->size())));
    }
}

// The test class is declared in a .cpp file, so the generated meta-object code has to be included
// below it for the slots to be found.
QTEST_MAIN(TestFrmAlertes)
#include "test_frm_alertes.moc"
