// Every window opens inside the screen's free area, title bar included, on the usual laptop
// and desktop screens.
#include "alerts/gui/frm_alertes.h"
#include "fetch/gui/frm_telechargement.h"
#include "grid/grid.h"
#include "history/gui/frm_historique.h"
#include "import/gui/frm_path.h"
#include "import/gui/frm_wait_maj.h"
#include "import/team_import.h"
#include "main_window/frm_vemo.h"
#include "progression/gui/frm_progression.h"
#include "register/gui/frm_plieurs.h"
#include "report/gui/frm_rapport.h"
#include "settings/gui/frm_parm.h"
#include "support/find_child.h"
#include "support/history_fixture.h"
#include "support/team_files.h"
#include "support/test_db.h"
#include "teams/gui/frm_equipes.h"
#include "widgets/frm_wait.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"

#include <QChartView>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace vemo;
using vemo::test::child;

namespace {

// What a desktop draws above a window, at the least: the title bar.
constexpr int kTitleBar = 32;
// A panel along the top of the screen, as GNOME's.
constexpr int kPanel = 32;

QRect areaOf(const QSize& screen) {
    return QRect(0, kPanel, screen.width(), screen.height() - kPanel);
}

// The window as the desktop would frame it: title bar and borders around its place.
QRect framed(const QWidget* window) {
    return window->geometry().marginsAdded(windowFrameMargins(window));
}

using Opener = std::function<QWidget*(FrmVemo& main)>;

// The team days from first to last imported, team 150 followed.
void writeTeamDays(test::TempDatabase& tmp, int last, int first = 0) {
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = 150"));
    QTemporaryDir dir;
    for (int d = first; d <= last; ++d) {
        if (!teamfixture::isTeamDay(d))
            continue;
        const QString path = dir.filePath(QStringLiteral("jour%1.txt").arg(d));
        QVERIFY(teamfixture::writeFile(path, teamfixture::teamFile(d)));
        QVERIFY(!runTeamImport(tmp.db(), path, std::nullopt).refused);
    }
}

// A window that remembers its place, opened on its own.
std::unique_ptr<QWidget> openPlaced(const QString& name, Database& db) {
    if (name == QLatin1String("frm_historique"))
        return std::make_unique<FrmHistorique>(db, nullptr);
    if (name == QLatin1String("frm_equipes"))
        return std::make_unique<FrmEquipes>(db, nullptr);
    if (name == QLatin1String("frm_alertes"))
        return std::make_unique<FrmAlertes>(db, nullptr);
    return std::make_unique<FrmRapport>(db, nullptr);
}

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void opensInside_data();
    void opensInside();
    void rememberedPlaceBroughtBack_data();
    void rememberedPlaceBroughtBack();
    void teamsWindowKeepsItsSizeAfterImports();
    void largeScreenShowsEverything_data();
    void largeScreenShowsEverything();
    void theUsersSizeIsKept();
    void aThickerFrameStaysInside_data();
    void aThickerFrameStaysInside();
    void progressionShowsItsLastColumn_data();
    void progressionShowsItsLastColumn();

private:
    QTemporaryDir m_config;
};

void TestWindowFit::initTestCase() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestWindowFit::cleanup() {
    // Each case opens on no remembered place.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vemo"),
              QStringLiteral("fenetres"))
        .clear();
    setAvailableAreaSource({});
    setFrameMarginsSource({});
}

void TestWindowFit::opensInside_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("screen");
    const QStringList windows = {"frm_vemo",     "frm_parm",           "frm_plieurs",
                                 "frm_path",     "frm_progression",    "frm_historique",
                                 "frm_wait_maj", "frm_wait",           "frm_equipes",
                                 "frm_rapport",  "frm_telechargement", "frm_alertes"};
    for (const QSize& screen : {QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080)})
        for (const QString& window : windows)
            QTest::addRow("%s on %dx%d", qPrintable(window), screen.width(), screen.height())
                << window << screen;
}

void TestWindowFit::opensInside() {
    QFETCH(QString, window);
    QFETCH(QSize, screen);
    const QRect area = areaOf(screen);
    setAvailableAreaSource([area] { return area; });

    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    fixture::writeHistory(tmp.db());
    writeTeamDays(tmp, teamfixture::kLastDay);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    FrmWaitMaj waitMaj(&main);
    // Its fetch starts with exec() only: shown, it waits on a server nobody asks.
    FrmTelechargement download(
        {{QStringLiteral("http://127.0.0.1:9/daily_team_summary.txt.bz2"), {}, SummaryKind::Teams},
         {QStringLiteral("http://127.0.0.1:9/daily_user_summary.txt.bz2"), {}, SummaryKind::Users}},
        FetchOptions{}, &main);
    const std::map<QString, Opener> openers = {
        {"frm_vemo", [](FrmVemo& m) -> QWidget* { return &m; }},
        {"frm_parm",
         [](FrmVemo& m) -> QWidget* {
             m.showSettings();
             return m.settingsWindow();
         }},
        {"frm_plieurs",
         [](FrmVemo& m) -> QWidget* {
             m.showMembers();
             return m.membersWindow();
         }},
        {"frm_path",
         [](FrmVemo& m) -> QWidget* {
             m.showImportChooser();
             return m.importChooser();
         }},
        {"frm_progression",
         [](FrmVemo& m) -> QWidget* {
             m.showProgression();
             return m.progressionWindow();
         }},
        {"frm_historique",
         [](FrmVemo& m) -> QWidget* {
             m.showHistory();
             return m.historyWindow();
         }},
        {"frm_wait_maj",
         [&waitMaj](FrmVemo&) -> QWidget* {
             waitMaj.start();
             return &waitMaj;
         }},
        {"frm_wait",
         [](FrmVemo& m) -> QWidget* {
             m.waitWindow()->start(QStringLiteral("Chargement"));
             return m.waitWindow();
         }},
        {"frm_equipes",
         [](FrmVemo& m) -> QWidget* {
             m.showTeams();
             return m.teamsWindow();
         }},
        {"frm_rapport",
         [](FrmVemo& m) -> QWidget* {
             m.showReport();
             return m.reportWindow();
         }},
        {"frm_alertes",
         [](FrmVemo& m) -> QWidget* {
             m.showAlerts();
             return m.alertsWindow();
         }},
        {"frm_telechargement",
         [&download](FrmVemo&) -> QWidget* {
             download.show();
             return &download;
         }},
    };
    QWidget* opened = openers.at(window)(main);
    QVERIFY(opened);
    QVERIFY(opened->isVisible());
    QCoreApplication::processEvents();
    const QRect place = opened->geometry();
    QVERIFY2(area.contains(framed(opened)),
             qPrintable(QStringLiteral("%1 framed, in %2")
                            .arg(QDebug::toString(framed(opened)), QDebug::toString(area))));
    QVERIFY2(place.top() - kTitleBar >= area.top(),
             qPrintable(QDebug::toString(place) + QDebug::toString(framed(opened))));
    // Not cut by its own minimum: the layout lets it be that small.
    QVERIFY(opened->minimumSizeHint().height() <= place.height());
    QVERIFY(opened->minimumSizeHint().width() <= place.width());
}

void TestWindowFit::rememberedPlaceBroughtBack_data() {
    QTest::addColumn<QString>("window");
    for (const char* window : {"frm_historique", "frm_equipes", "frm_rapport", "frm_alertes"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void TestWindowFit::rememberedPlaceBroughtBack() {
    QFETCH(QString, window);
    // Placed low and right on a large screen, then opened on a laptop.
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    writeTeamDays(tmp, 5);
    MessageRecorder messages;
    setAvailableAreaSource([] { return areaOf(QSize(1920, 1080)); });
    {
        const std::unique_ptr<QWidget> first = openPlaced(window, tmp.db());
        first->show();
        first->setGeometry(1500, 700, 1140, 880);
        QCoreApplication::processEvents();
    }
    const QRect laptop = areaOf(QSize(1280, 800));
    setAvailableAreaSource([laptop] { return laptop; });
    const std::unique_ptr<QWidget> opened = openPlaced(window, tmp.db());
    opened->show();
    QCoreApplication::processEvents();
    QVERIFY2(laptop.contains(framed(opened.get())),
             qPrintable(QDebug::toString(opened->geometry())));
    // Moved as little as needed: against the right and bottom edges.
    QCOMPARE(framed(opened.get()).right(), laptop.right());
    QCOMPARE(framed(opened.get()).bottom(), laptop.bottom());
}

void TestWindowFit::teamsWindowKeepsItsSizeAfterImports() {
    // An empty team history, then a first team day, then a second: the chart appears in place
    // of the empty history's notice, the window keeps its size.
    const QRect area = areaOf(QSize(1280, 800));
    setAvailableAreaSource([area] { return area; });
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = 150"));
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QSize opened = window.size();
    for (const int last : {0, 1, 2}) {
        writeTeamDays(tmp, last, last);
        window.reload();
        QCoreApplication::processEvents();
        QCOMPARE(window.size(), opened);
    }
    QVERIFY(child<QChartView>(&window, "chart_equipes")->isVisible());
    QVERIFY(messages.messages().empty());
}

void TestWindowFit::largeScreenShowsEverything_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QSize>("screen");
    for (const QSize& screen : {QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080)}) {
        QTest::addRow("history on %dx%d", screen.width(), screen.height())
            << "frm_historique"
            << "grille_historique" << screen;
        QTest::addRow("teams on %dx%d", screen.width(), screen.height())
            << "frm_equipes"
            << "grille_equipes" << screen;
    }
}

void TestWindowFit::largeScreenShowsEverything() {
    // On a screen with the room, every column (and every radar row of the teams) in view
    // without scrolling; on a smaller one, the window inside the area all the same.
    QFETCH(QString, window);
    QFETCH(QString, grid);
    QFETCH(QSize, screen);
    const QRect area = areaOf(screen);
    setAvailableAreaSource([area] { return area; });
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    writeTeamDays(tmp, teamfixture::kLastDay);
    MessageRecorder messages;
    const std::unique_ptr<QWidget> opened = openPlaced(window, tmp.db());
    opened->show();
    QVERIFY(QTest::qWaitForWindowExposed(opened.get()));
    QVERIFY2(area.contains(framed(opened.get())),
             qPrintable(QDebug::toString(framed(opened.get()))));
    if (screen.width() < 1920)
        return;
    auto* shown = child<Grid>(opened.get(), grid.toUtf8().constData());
    QHeaderView* header = shown->horizontalHeader();
    const int last = shown->cols() - 1;
    QVERIFY2(header->sectionViewportPosition(last) + header->sectionSize(last) <=
                 shown->viewport()->width(),
             qPrintable(QStringLiteral("%1 + %2 > %3")
                            .arg(header->sectionViewportPosition(last))
                            .arg(header->sectionSize(last))
                            .arg(shown->viewport()->width())));
    if (window == QLatin1String("frm_equipes")) {
        const int rows = shown->rows() - 1;
        QCOMPARE(rows, 11);
        const QRect lastRow = shown->visualRect(shown->model()->index(rows - 1, 0));
        QVERIFY2(shown->viewport()->rect().contains(lastRow),
                 qPrintable(QDebug::toString(lastRow) +
                            QDebug::toString(shown->viewport()->rect()) +
                            QDebug::toString(shown->sizeHint()) + QDebug::toString(shown->size()) +
                            QDebug::toString(opened->size())));
    }
}

void TestWindowFit::theUsersSizeIsKept() {
    // Made smaller than what it shows, the window opens so again.
    setAvailableAreaSource([] { return areaOf(QSize(1920, 1080)); });
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    MessageRecorder messages;
    {
        FrmHistorique first(tmp.db(), nullptr);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        QVERIFY(first.width() > 1140);
        first.setGeometry(100, 100, 1000, 780);
        QCoreApplication::processEvents();
    }
    FrmHistorique again(tmp.db(), nullptr);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.geometry(), QRect(100, 100, 1000, 780));
}

void TestWindowFit::aThickerFrameStaysInside_data() {
    QTest::addColumn<QString>("window");
    for (const char* window : {"frm_historique", "frm_equipes", "frm_rapport", "frm_alertes"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void TestWindowFit::aThickerFrameStaysInside() {
    // A desktop whose frame is thicker than the usual one (a taller title bar, a bottom
    // handle): once shown with it, the window is brought back inside the area.
    QFETCH(QString, window);
    const QRect area = areaOf(QSize(1280, 800));
    setAvailableAreaSource([area] { return area; });
    const QMargins thick(2, 34, 2, 8);
    bool framedYet = false;
    setFrameMarginsSource([&framedYet, thick](const QWidget* w) {
        return framedYet && w->isVisible() ? thick : QMargins(4, 32, 4, 4);
    });
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    writeTeamDays(tmp, teamfixture::kLastDay);
    MessageRecorder messages;
    const std::unique_ptr<QWidget> opened = openPlaced(window, tmp.db());
    // Placed for the usual frame: its bottom against the area's.
    QCOMPARE(opened->geometry().marginsAdded(QMargins(4, 32, 4, 4)).bottom() <= area.bottom(),
             true);
    framedYet = true;
    opened->show();
    QVERIFY(QTest::qWaitForWindowExposed(opened.get()));
    QTRY_VERIFY2(area.contains(opened->geometry().marginsAdded(thick)),
                 qPrintable(QDebug::toString(opened->geometry().marginsAdded(thick))));
    setFrameMarginsSource({});
}

void TestWindowFit::progressionShowsItsLastColumn_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280x800") << QSize(1280, 800);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void TestWindowFit::progressionShowsItsLastColumn() {
    QFETCH(QSize, screen);
    const QRect area = areaOf(screen);
    setAvailableAreaSource([area] { return area; });
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showProgression();
    QWidget* window = main.progressionWindow();
    QVERIFY(window);
    QCoreApplication::processEvents();
    auto* grid = child<Grid>(window, "grille_progression");
    QVERIFY(grid);
    const int last = grid->cols() - 1;
    QCOMPARE(grid->textAt(0, last), QStringLiteral("Gain WU"));
    QHeaderView* header = grid->horizontalHeader();
    const int right = header->sectionViewportPosition(last) + header->sectionSize(last);
    QVERIFY2(right <= grid->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(right).arg(grid->viewport()->width())));
}

// The offscreen screen as large as the largest screen tried, so that the window system itself
// never moves a window the test places: where a window goes is the program's doing.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("ecrans.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "ecran", "x": 0, "y": 0, "width": 1920, "height": 1080,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_window_fit.moc"
