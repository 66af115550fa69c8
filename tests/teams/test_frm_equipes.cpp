// The team window driven by object name: opened from the main window's menu, the team's card,
// the radar grid and its sorts, the chart, the followed teams typed, refreshed after a team
// file imported through "Mise à jour", Escape, the place kept.
#include "common/french_digits.h"
#include "grid/grid.h"
#include "import/gui/frm_path.h"
#include "import/team_import.h"
#include "main_window/frm_vemo.h"
#include "store/team_store.h"
#include "support/find_child.h"
#include "support/team_files.h"
#include "support/test_db.h"
#include "teams/gui/frm_equipes.h"
#include "widgets/busy_state.h"
#include "widgets/message_box.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;
using namespace teamfixture;
using test::child;

namespace {

QStringList column(Grid* grid, int col) {
    QStringList texts;
    for (int r = 1; r < grid->rows(); ++r)
        texts << grid->textAt(r, col);
    return texts;
}

void clickHeader(Grid* grid, int col) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The team history of the days from first to last, team 150 in the settings.
void writeTeamDays(test::TempDatabase& tmp, int last, int first = 0) {
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = 150"));
    QTemporaryDir dir;
    for (int d = first; d <= last; ++d) {
        if (!isTeamDay(d))
            continue;
        const QString path = dir.filePath(QStringLiteral("jour%1.txt").arg(d));
        QVERIFY(writeFile(path, teamFile(d)));
        QVERIFY(!runTeamImport(tmp.db(), path, std::nullopt).refused);
    }
}

QString grouped(qint64 value) {
    return frenchDigits(value);
}

} // namespace

class TestFrmEquipes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensFromTheMenu();
    void cardAndRadar();
    void headerClickSorts_data();
    void headerClickSorts();
    void chart();
    void followedTeams();
    void followedTeamMissingFromTheLatestDay();
    void chartDrawsTheFollowedTeams();
    void emptyHistory();
    void refreshedAfterAnImport();
    void escapeCloses();
    void windowPlaceKept();

private:
    QTemporaryDir m_config;
};

void TestFrmEquipes::initTestCase() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestFrmEquipes::opensFromTheMenu() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    writeTeamDays(tmp, 2);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    auto* action = child<QAction>(&main, "mnu_equipes");
    QVERIFY(action);
    QVERIFY(action->isVisible());
    QCOMPARE(action->text(), QStringLiteral("Équipes"));
    action->trigger();
    FrmEquipes* window = main.teamsWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->objectName(), QStringLiteral("frm_equipes"));
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Équipes")));
    QVERIFY(child<Grid>(window, "grille_equipes"));
    QVERIFY(child<QChartView>(window, "chart_equipes"));
    QVERIFY(child<QLineEdit>(window, "txt_equipes_suivies"));
    QVERIFY(child<QPushButton>(window, "bt_enregistrer_suivies"));
    action->trigger();
    QCOMPARE(main.teamsWindow(), window);
    // Held off while an import works on the data.
    {
        BusyScope import;
        QVERIFY(!action->isEnabled());
        QVERIFY(!child<QPushButton>(window, "bt_actualiser")->isEnabled());
    }
    QVERIFY(action->isEnabled());
    QVERIFY(messages.messages().empty());
}

void TestFrmEquipes::cardAndRadar() {
    test::TempDatabase tmp;
    writeTeamDays(tmp, kLastDay);
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    QCOMPARE(child<QLabel>(&window, "lbl_dernier_jour")->text(), QStringLiteral("14/08/2026"));
    QCOMPARE(child<QLabel>(&window, "lbl_rang")->text(), QStringLiteral("143 sur 300"));
    QCOMPARE(child<QLabel>(&window, "lbl_points")->text(), grouped(26320000));
    QCOMPARE(child<QLabel>(&window, "lbl_evolution_24h")->text(), QStringLiteral("0"));
    QCOMPARE(child<QLabel>(&window, "lbl_evolution_7j")->text(), QStringLiteral("+1"));
    QCOMPARE(child<QLabel>(&window, "lbl_gain_24h")->text(), grouped(30000));
    QCOMPARE(child<QLabel>(&window, "lbl_gain_7j")->text(), grouped(240000));
    QCOMPARE(child<QLabel>(&window, "lbl_gain_30j")->text(), grouped(900000));
    QCOMPARE(child<QLabel>(&window, "lbl_ppd_7j")->text(), grouped(30000));
    QCOMPARE(child<QLabel>(&window, "lbl_rang_prevu_24h")->text(), QStringLiteral("142"));
    QCOMPARE(child<QLabel>(&window, "lbl_rang_prevu_7j")->text(), QStringLiteral("143"));
    QCOMPARE(child<QLabel>(&window, "lbl_rang_prevu_30j")->text(), QStringLiteral("139"));
    QVERIFY(!child<QLabel>(&window, "lbl_controle")->isVisible());

    Grid* grid = child<Grid>(&window, "grille_equipes");
    QStringList headers;
    for (int c = 0; c < grid->cols(); ++c)
        headers << grid->textAt(0, c);
    QCOMPARE(headers, (QStringList{"Rang", "Équipe", "N°", "Points", "Gain 24 h", "Gain 7 j",
                                   "PPD 7 j", "Écart", "Jours", "Date"}));
    QCOMPARE(column(grid, 2), (QStringList{"138", "160", "139", "140", "141", "150", "300", "142",
                                           "143", "144", "145"}));
    QCOMPARE(column(grid, 8), (QStringList{"16", "jamais", "11", "6", "1", "", "2", "jamais",
                                           "jamais", "jamais", "jamais"}));
    QCOMPARE(column(grid, 9).at(0), QStringLiteral("30/08/2026"));
    // Names on one line; the team's own row in its colour.
    QCOMPARE(column(grid, 1).at(5), QStringLiteral("jan_from_ jan from md"));
    QCOMPARE(column(grid, 1).at(4), QStringLiteral("Greater Hartford Academy"));
    QVERIFY(grid->foregroundAt(6, 0).isValid());
    QVERIFY(!grid->foregroundAt(5, 0).isValid());
    QCOMPARE(column(grid, 7).at(0), grouped(320000));
    QCOMPARE(column(grid, 3).at(5), grouped(26320000));
    // Every figure shows whole in its column.
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < grid->cols(); ++c) {
        if (c == 1)
            continue;
        for (const QString& text : column(grid, c))
            QVERIFY2(metrics.horizontalAdvance(text) < grid->columnWidth(c),
                     qPrintable(QStringLiteral("%1 in column %2").arg(text).arg(c)));
    }
    QVERIFY(messages.messages().empty());
}

void TestFrmEquipes::headerClickSorts_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("points, largest first")
        << 3 << 1
        << QStringList{"138", "160", "139", "140", "141", "150", "300", "142", "143", "144", "145"};
    QTest::newRow("7-day gain, largest first")
        << 5 << 1
        << QStringList{"160", "300", "150", "138", "139", "140", "141", "142", "143", "144", "145"};
    QTest::newRow("days, soonest first, unknown last")
        << 8 << 1
        << QStringList{"141", "300", "140", "139", "138", "160", "142", "143", "144", "145", "150"};
    QTest::newRow("number, twice: descending")
        << 2 << 2
        << QStringList{"300", "160", "150", "145", "144", "143", "142", "141", "140", "139", "138"};
}

void TestFrmEquipes::headerClickSorts() {
    QFETCH(int, col);
    QFETCH(int, clicks);
    QFETCH(QStringList, numbers);
    test::TempDatabase tmp;
    writeTeamDays(tmp, kLastDay, 30);
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    Grid* grid = window.radarGrid();
    for (int i = 0; i < clicks; ++i)
        clickHeader(grid, col);
    QCOMPARE(window.sortColumn(), col);
    QCOMPARE(column(grid, 2), numbers);
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), col);
    // The sort stays through a refresh.
    window.reload();
    QCOMPARE(column(grid, 2), numbers);
}

void TestFrmEquipes::chart() {
    test::TempDatabase tmp;
    writeTeamDays(tmp, kLastDay, 30);
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    auto* view = child<QChartView>(&window, "chart_equipes");
    QVERIFY(view->isVisible());
    const QList<QAbstractSeries*> series = view->chart()->series();
    QCOMPARE(series.size(), 2);
    auto* ranks = qobject_cast<QLineSeries*>(series.at(0));
    auto* gains = qobject_cast<QLineSeries*>(series.at(1));
    QVERIFY(ranks && gains);
    QCOMPARE(ranks->name(), QStringLiteral("Rang de l'équipe"));
    QCOMPARE(ranks->points().size(), 14); // days 30 to 44 without 37
    QCOMPARE(ranks->points().last().y(), 143.0);
    QCOMPARE(gains->points().size(), 13);
    QCOMPARE(gains->points().last().y(), 30000.0);
    // Rank 1 at the top.
    const QList<QAbstractAxis*> left = view->chart()->axes(Qt::Vertical, ranks);
    QCOMPARE(left.size(), 1);
    QVERIFY(left.front()->isReverse());
}

void TestFrmEquipes::chartDrawsTheFollowedTeams() {
    // 160 and 300 followed beside the team, 999999 in no team file: two more lines.
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral("INSERT INTO equipes_suivies VALUES (160), (999999), (300)"));
    writeTeamDays(tmp, kLastDay, 30);
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    auto* view = child<QChartView>(&window, "chart_equipes");
    QVERIFY(view->isVisible());
    const QList<QAbstractSeries*> series = view->chart()->series();
    QCOMPARE(series.size(), 4);
    QStringList names;
    for (const QAbstractSeries* line : series)
        names << line->name();
    QCOMPARE(names, (QStringList{"Rang de l'équipe", "Points gagnés par jour",
                                 "Rang de Team 160 (n° 160)", "Rang de Team 300 (n° 300)"}));
    auto* own = qobject_cast<QLineSeries*>(series.at(0));
    auto* rival = qobject_cast<QLineSeries*>(series.at(2));
    QVERIFY(own && rival);
    // On the days the team's line covers, on the same rank axis (rank 1 at the top).
    QCOMPARE(rival->points().size(), own->points().size());
    QCOMPARE(rival->points().first().x(), own->points().first().x());
    QCOMPARE(view->chart()->axes(Qt::Vertical, rival), view->chart()->axes(Qt::Vertical, own));
    // Each one named in the legend.
    QCOMPARE(view->chart()->legend()->markers().size(), 4);
    for (const QLegendMarker* marker : view->chart()->legend()->markers())
        QVERIFY(marker->isVisible());
    QVERIFY(messages.messages().empty());
}

void TestFrmEquipes::followedTeams() {
    test::TempDatabase tmp;
    writeTeamDays(tmp, 2);
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    auto* edit = child<QLineEdit>(&window, "txt_equipes_suivies");
    auto* save = child<QPushButton>(&window, "bt_enregistrer_suivies");
    edit->setText(QStringLiteral("5, douze"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QVERIFY(messages.last().contains(QStringLiteral("« douze »")));
    QVERIFY(readFollowedTeams(tmp.db()).empty());

    messages.clear();
    edit->setText(QStringLiteral("290 5;5  4294967295"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Information);
    QCOMPARE(readFollowedTeams(tmp.db()), (std::vector<quint32>{5, 290, 4294967295u}));
    QCOMPARE(edit->text(), QStringLiteral("5, 290, 4294967295"));
    QCOMPARE(child<QListWidget>(&window, "liste_suivies")->count(), 3);
}

void TestFrmEquipes::followedTeamMissingFromTheLatestDay() {
    // 5 kept up to day 1 only (its rows of day 2 gone), 999999 never in any team file.
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral("INSERT INTO equipes_suivies VALUES (5), (999999)"));
    writeTeamDays(tmp, 2);
    tmp.exec(QStringLiteral("DELETE FROM equipes_lignes WHERE equipe = 5 AND jour = "
                            "(SELECT num FROM equipes_jours WHERE jour = '2026-07-03')"));
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    auto* list = child<QListWidget>(&window, "liste_suivies");
    QCOMPARE(list->count(), 2);
    const QString name = QString::fromUtf8(nameOf(5));
    QCOMPARE(list->item(0)->text(),
             QStringLiteral("5 : %1 : inconnue le 03/07/2026, vue pour la dernière fois le "
                            "02/07/2026 (rang %2)")
                 .arg(name, grouped(5)));
    QCOMPARE(list->item(1)->text(), QStringLiteral("999999 : inconnue, jamais vue"));
    QVERIFY(messages.messages().empty());
}

void TestFrmEquipes::emptyHistory() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    QVERIFY(child<QLabel>(&window, "lbl_equipe")
                ->text()
                .startsWith(QStringLiteral("L'historique des équipes est vide")));
    QCOMPARE(child<QLabel>(&window, "lbl_rang")->text(), QStringLiteral("—"));
    QCOMPARE(window.radarGrid()->rows(), 1);
    QVERIFY(!child<QChartView>(&window, "chart_equipes")->isVisible());
    QVERIFY(child<QLabel>(&window, "lbl_equipes_vide")->isVisible());
    QVERIFY(messages.messages().empty());
}

void TestFrmEquipes::refreshedAfterAnImport() {
    test::TempDatabase tmp;
    const QString files = tmp.dir() + QStringLiteral("/stats");
    QVERIFY(QDir().mkpath(files));
    tmp.setSettings(files, 100);
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3);
    writeTeamDays(tmp, 2);
    QVERIFY(writeFile(files + QStringLiteral("/daily_team_summary.txt"), teamFile(5)));
    const QString today = tmp.dump(QStringLiteral("vemo_jour"));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showTeams();
    FrmEquipes* window = main.teamsWindow();
    QVERIFY(window);
    QCOMPARE(child<QLabel>(window, "lbl_dernier_jour")->text(), QStringLiteral("03/07/2026"));

    child<QPushButton>(&main, "bt_maj")->click();
    FrmPath* chooser = main.importChooser();
    QVERIFY(chooser);
    auto* list = child<QListWidget>(chooser, "vemo_list");
    const QList<QListWidgetItem*> items =
        list->findItems(QStringLiteral("daily_team_summary.txt"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.front()).center());
    QTest::mouseClick(child<QPushButton>(chooser, "bt_ok"), Qt::LeftButton);

    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Information);
    QVERIFY2(messages.last().contains(QStringLiteral("Rang de l'équipe 150 le 06/07/2026 : ")),
             qPrintable(messages.last()));
    QTRY_COMPARE(child<QLabel>(window, "lbl_dernier_jour")->text(), QStringLiteral("06/07/2026"));
    // The members' ranking is left as it was.
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), today);
    QCOMPARE(main.gridJour()->rows(), 3 + 1);
    QVERIFY(!BusyState::instance().busy());
}

void TestFrmEquipes::escapeCloses() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showTeams();
    QPointer<FrmEquipes> window = main.teamsWindow();
    QVERIFY(window);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(child<QLineEdit>(window, "txt_equipes_suivies"), Qt::Key_Escape);
    QTRY_VERIFY(test::closedOrGone(window));
}

void TestFrmEquipes::windowPlaceKept() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    QRect placed;
    {
        FrmEquipes window(tmp.db(), nullptr);
        window.show();
        // Its design size, larger when the radar's columns and rows need it.
        QVERIFY(window.height() >= 860);
        QVERIFY(window.width() >= 1180);
        window.setGeometry(QRect(60, 40, 900, 700));
        placed = window.frameGeometry();
    }
    FrmEquipes again(tmp.db(), nullptr);
    again.show();
    QCOMPARE(again.frameGeometry(), placed);
}

QTEST_MAIN(TestFrmEquipes)
#include "test_frm_equipes.moc"
