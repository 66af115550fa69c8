#include "grid/grid.h"
#include "main_window/frm_vemo.h"
#include "progression/gui/frm_progression.h"
#include "support/test_db.h"
#include "support/vemo_process.h"
#include "widgets/busy_state.h"
#include "widgets/message_box.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <unistd.h>

using namespace vemo;

namespace {

// The previous day and today, stored in file order: climbers, fallers, a new member, a
// departed one and a member whose points today do not read as a number.
void fillDays(test::TempDatabase& tmp) {
    tmp.exec(QStringLiteral(
        "INSERT INTO vemo_hier (pos, plieur, folding, points, WU, \"qv-ref\") VALUES "
        "(1, 'Alpha', 1, '10 000', '100', '1'), (2, 'Bravo', 2, '9.000', '90', '2'), "
        "(3, 'Charlie', 3, '8000', '80', '3'), (4, 'Gone', 4, '3 000', '30', '4'), "
        "(5, 'Delta', 5, '2 000', '20', '5'), (6, 'Odd', 7, '50', '1', '7')"));
    tmp.exec(QStringLiteral(
        "INSERT INTO vemo_jour (pos, plieur, folding, points, WU, \"qv-ref\") VALUES "
        "(1, 'Charlie', 3, '10 500', '85', '3'), (2, 'Alpha', 1, '10 200', '101', '1'), "
        "(3, 'Bravo', 2, '9.000', '90', '2'), (4, 'Newbie', 6, '700', '7', '6'), "
        "(5, 'Delta', 5, '1 900', '20', '5'), (6, 'Odd', 7, 'n/a', '1', '7')"));
    tmp.exec(QStringLiteral("UPDATE \"date-vemo-j\" SET date = '13/03/2024'"));
    tmp.exec(QStringLiteral("UPDATE \"date-vemo-j-1\" SET date = '12/03/2024'"));
}

QString labelText(QWidget* window, const char* name) {
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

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

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QColor kGreen(0, 128, 0);
const QColor kRed(192, 0, 0);

} // namespace

class TestFrmProgression : public QObject {
    Q_OBJECT
private slots:
    void opensFromTheMenu();
    void opensSortedByGain();
    void summaryAndDeparted();
    void risesGreenFallsRed();
    void chartOfTheLargestGains();
    void headerClickSorts_data();
    void headerClickSorts();
    void exportWritesWhatTheCommandLineWrites();
    void exportFailureAndCancel();
    void exportRefusesTheBaseFiles_data();
    void exportRefusesTheBaseFiles();
    void emptyPreviousDay();
    void emptyToday();
    void refreshAfterAnImport();
    void refreshHeldOffWhileBusy();
    void unreadableRankingIsReported();
};

void TestFrmProgression::opensFromTheMenu() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    fillDays(tmp);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    auto* action = main.findChild<QAction*>(QStringLiteral("mnu_progression"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Progression"));
    action->trigger();
    FrmProgression* window = main.progressionWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->objectName(), QStringLiteral("frm_progression"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Progression du jour - V1.1"));
    QVERIFY(window->findChild<Grid*>(QStringLiteral("grille_progression")));
    QVERIFY(window->findChild<Grid*>(QStringLiteral("grille_partis")));
    QVERIFY(window->findChild<QChartView*>(QStringLiteral("chart_gains")));
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("bt_exporter")));
    // Modeless, and a second call brings the same window forward.
    QVERIFY(!window->isModal());
    action->trigger();
    QCOMPARE(main.progressionWindow(), window);
    QVERIFY(messages.messages().empty());
}

void TestFrmProgression::opensSortedByGain() {
    test::TempDatabase tmp;
    fillDays(tmp);
    FrmProgression window(tmp.db(), nullptr);
    auto* grid = window.findChild<Grid*>(QStringLiteral("grille_progression"));
    QVERIFY(grid);
    QCOMPARE(grid->rows(), 7);
    QCOMPARE(grid->cols(), 8);
    QStringList headers;
    for (int c = 0; c < grid->cols(); ++c)
        headers << grid->textAt(0, c);
    QCOMPARE(headers,
             (QStringList{"Pos", "Évol.", "Plieur", "QV-ref", "Points", "Gain", "WU", "Gain WU"}));
    QCOMPARE(column(grid, 2), (QStringList{"Charlie", "Alpha", "Bravo", "Delta", "Newbie", "Odd"}));
    QCOMPARE(column(grid, 5),
             (QStringList{QStringLiteral("2\u202F500"), "200", "0", "-100", "", "?"}));
    QCOMPARE(column(grid, 1), (QStringList{"+2", "-1", "-1", "0", "nouveau", "0"}));
    QCOMPARE(grid->textAt(1, 4), QStringLiteral("10\u202F500"));
    QCOMPARE(grid->textAt(6, 4), QStringLiteral("?"));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 5);
    QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestFrmProgression::summaryAndDeparted() {
    test::TempDatabase tmp;
    fillDays(tmp);
    FrmProgression window(tmp.db(), nullptr);
    QCOMPARE(labelText(&window, "lbl_date_jour"), QStringLiteral("13/03/2024"));
    QCOMPARE(labelText(&window, "lbl_date_hier"), QStringLiteral("12/03/2024"));
    QCOMPARE(labelText(&window, "nb_points_gagnes"), QStringLiteral("2\u202F600"));
    QCOMPARE(labelText(&window, "nb_gagnants"), QStringLiteral("2"));
    QCOMPARE(labelText(&window, "nb_nouveaux"), QStringLiteral("1"));
    QCOMPARE(labelText(&window, "nb_partis"), QStringLiteral("1"));
    QVERIFY(!window.findChild<QLabel*>(QStringLiteral("lbl_rien"))->isVisibleTo(&window));

    auto* partis = window.findChild<Grid*>(QStringLiteral("grille_partis"));
    QVERIFY(partis);
    QCOMPARE(partis->rows(), 2);
    QCOMPARE(partis->textAt(0, 0), QStringLiteral("Pos"));
    QCOMPARE(partis->textAt(0, 1), QStringLiteral("Plieur"));
    QCOMPARE(partis->textAt(0, 2), QStringLiteral("Points"));
    QCOMPARE(partis->textAt(1, 0), QStringLiteral("4"));
    QCOMPARE(partis->textAt(1, 1), QStringLiteral("Gone"));
    QCOMPARE(partis->textAt(1, 2), QStringLiteral("3\u202F000"));
}

void TestFrmProgression::risesGreenFallsRed() {
    test::TempDatabase tmp;
    fillDays(tmp);
    FrmProgression window(tmp.db(), nullptr);
    Grid* grid = window.progressionGrid();
    QCOMPARE(grid->textAt(1, 2), QStringLiteral("Charlie"));
    QCOMPARE(grid->foregroundAt(1, 1), kGreen);   // +2 places
    QCOMPARE(grid->foregroundAt(1, 5), kGreen);   // gained points
    QCOMPARE(grid->foregroundAt(1, 7), kGreen);   // gained work units
    QCOMPARE(grid->foregroundAt(1, 4), QColor()); // the points themselves stay plain
    QCOMPARE(grid->textAt(2, 2), QStringLiteral("Alpha"));
    QCOMPARE(grid->foregroundAt(2, 1), kRed); // one place down
    QCOMPARE(grid->textAt(4, 2), QStringLiteral("Delta"));
    QCOMPARE(grid->foregroundAt(4, 5), kRed);     // lost points
    QCOMPARE(grid->foregroundAt(4, 1), QColor()); // same place
    QCOMPARE(grid->foregroundAt(5, 1), QColor()); // "nouveau"

    // The colours follow their rows when the grid is sorted again.
    clickHeader(grid, 0);
    QCOMPARE(grid->textAt(1, 2), QStringLiteral("Charlie"));
    QCOMPARE(grid->textAt(5, 2), QStringLiteral("Delta"));
    QCOMPARE(grid->foregroundAt(5, 5), kRed);
    QCOMPARE(grid->foregroundAt(2, 1), kRed);
}

void TestFrmProgression::chartOfTheLargestGains() {
    test::TempDatabase tmp;
    // 30 members who all gain, member i by i * 10 points.
    tmp.fillRanking(QStringLiteral("vemo_hier"), 30, QStringLiteral("P"));
    tmp.exec(QStringLiteral("INSERT INTO vemo_jour SELECT pos, plieur, folding, "
                            "CAST(points AS INTEGER) + pos * 10, WU, \"qv-ref\", date "
                            "FROM vemo_hier"));
    FrmProgression window(tmp.db(), nullptr);
    auto* view = window.findChild<QChartView*>(QStringLiteral("chart_gains"));
    QVERIFY(view && view->chart());
    const QList<QAbstractSeries*> series = view->chart()->series();
    QCOMPARE(series.size(), 1);
    auto* bars = qobject_cast<QHorizontalBarSeries*>(series.front());
    QVERIFY(bars);
    QCOMPARE(bars->barSets().size(), 1);
    const QBarSet* set = bars->barSets().front();
    QCOMPARE(set->count(), 20);
    // From the bottom up: the twentieth largest gain first, the largest on top.
    QCOMPARE(set->at(0), 110.0);
    QCOMPARE(set->at(19), 300.0);
    const QList<QAbstractAxis*> axes = view->chart()->axes(Qt::Vertical, bars);
    QCOMPARE(axes.size(), 1);
    auto* names = qobject_cast<QBarCategoryAxis*>(axes.front());
    QVERIFY(names);
    QCOMPARE(names->count(), 20);
    QCOMPARE(names->at(19), QStringLiteral("P30"));
    QCOMPARE(names->at(0), QStringLiteral("P11"));
}

void TestFrmProgression::headerClickSorts_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Qt::SortOrder>("indicator");

    QTest::newRow("pos") << QList<int>{0}
                         << QStringList{"Charlie", "Alpha", "Bravo", "Newbie", "Delta", "Odd"}
                         << Qt::AscendingOrder;
    QTest::newRow("pos twice") << QList<int>{0, 0}
                               << QStringList{"Odd", "Delta", "Newbie", "Bravo", "Alpha", "Charlie"}
                               << Qt::DescendingOrder;
    QTest::newRow("plieur") << QList<int>{2}
                            << QStringList{"Alpha", "Bravo", "Charlie", "Delta", "Newbie", "Odd"}
                            << Qt::AscendingOrder;
    QTest::newRow("points, largest first")
        << QList<int>{4} << QStringList{"Charlie", "Alpha", "Bravo", "Delta", "Newbie", "Odd"}
        << Qt::DescendingOrder;
    // Smallest gain first; "nouveau" and "?" still at the end.
    QTest::newRow("gain again") << QList<int>{5} << QStringList{"Delta",   "Bravo",  "Alpha",
                                                                "Charlie", "Newbie", "Odd"}
                                << Qt::AscendingOrder;
    QTest::newRow("évol.") << QList<int>{1}
                           << QStringList{"Charlie", "Delta", "Odd", "Alpha", "Bravo", "Newbie"}
                           << Qt::DescendingOrder;
    QTest::newRow("gain wu") << QList<int>{7}
                             << QStringList{"Charlie", "Alpha", "Bravo", "Delta", "Odd", "Newbie"}
                             << Qt::DescendingOrder;
}

void TestFrmProgression::headerClickSorts() {
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, names);
    QFETCH(Qt::SortOrder, indicator);

    test::TempDatabase tmp;
    fillDays(tmp);
    FrmProgression window(tmp.db(), nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* grid = window.findChild<Grid*>(QStringLiteral("grille_progression"));
    for (int col : clicks)
        clickHeader(grid, col);
    QCOMPARE(column(grid, 2), names);
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), clicks.back());
    QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), indicator);
    QCOMPARE(grid->firstShownRow(), 1);
}

void TestFrmProgression::exportWritesWhatTheCommandLineWrites() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    fillDays(tmp);
    MessageRecorder messages;
    FrmProgression window(tmp.db(), nullptr);
    QString suggested;
    QString chosen = QDir(tmp.dir()).filePath(QStringLiteral("export.csv"));
    window.setFileChooser([&](QWidget*, const QString& start) {
        suggested = start;
        return chosen;
    });
    window.findChild<QPushButton*>(QStringLiteral("bt_exporter"))->click();
    QCOMPARE(suggested, QDir(tmp.dir()).filePath(QStringLiteral("progression.csv")));
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Information);
    QVERIFY(messages.last().contains(QDir::toNativeSeparators(chosen)));

    const QByteArray exported = readAll(chosen);
    QVERIFY(exported.startsWith("\xEF\xBB\xBFPos;\xC3\x89vol.;Plieur;"));
    QVERIFY(exported.contains("\r\n1;+2;Charlie;3;10500;2500;85;5\r\n"));

    const QString headless = QDir(tmp.dir()).filePath(QStringLiteral("headless.csv"));
    const test::Run run = test::runVemo(
        {QStringLiteral("--db"), tmp.path(), QStringLiteral("--progression"), headless});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readAll(headless), exported);

    // Exported as shown: after a sort by name, in that order.
    window.sortBy(2, Qt::AscendingOrder);
    window.findChild<QPushButton*>(QStringLiteral("bt_exporter"))->click();
    const QList<QByteArray> lines = readAll(chosen).split('\n');
    QVERIFY(lines.at(1).startsWith("2;-1;Alpha;"));
    QVERIFY(lines.at(6).startsWith("6;0;Odd;7;?;?;1;0\r"));
}

void TestFrmProgression::exportFailureAndCancel() {
    test::TempDatabase tmp;
    fillDays(tmp);
    MessageRecorder messages;
    FrmProgression window(tmp.db(), nullptr);
    auto* exporter = window.findChild<QPushButton*>(QStringLiteral("bt_exporter"));

    window.setFileChooser([](QWidget*, const QString&) { return QString(); });
    exporter->click();
    QVERIFY(messages.messages().empty());

    QString blocked = QDir(tmp.dir()).filePath(QStringLiteral("missing dir/out.csv"));
    window.setFileChooser([&](QWidget*, const QString&) { return blocked; });
    exporter->click();
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QVERIFY(messages.last().startsWith(QStringLiteral("Impossible d'écrire le fichier\n")));
    QVERIFY(!QFile::exists(blocked));
}

void TestFrmProgression::exportRefusesTheBaseFiles_data() {
    QTest::addColumn<QString>("setUp");  // "link", "hard link", "directory", or nothing
    QTest::addColumn<QString>("target"); // in the base's directory, or absolute
    QTest::addColumn<QString>("why");
    const QString isBase =
        QStringLiteral("Ce fichier est la base de données ouverte : rien n'y est écrit.");
    QTest::newRow("the base") << ""
                              << "vemo - base.mdb" << isBase;
    QTest::newRow("the base by a symbolic link") << "link"
                                                 << "lien.csv" << isBase;
    QTest::newRow("the base by a hard link") << "hard link"
                                             << "dur.csv" << isBase;
    QTest::newRow("the journal")
        << ""
        << "vemo - base.mdb-journal"
        << "Ce fichier est le journal de la base de données ouverte : rien n'y est écrit.";
    QTest::newRow("the lock") << ""
                              << "vemo - base.mdb.verrou"
                              << "Ce fichier est le fichier de verrou de la base de données "
                                 "ouverte : rien n'y est écrit.";
    QTest::newRow("a directory") << "directory"
                                 << "dossier.csv"
                                 << "C'est un dossier, pas un fichier.";
    QTest::newRow("a device") << "device"
                              << "full"
                              << "C'est un périphérique, pas un fichier ordinaire.";
}

void TestFrmProgression::exportRefusesTheBaseFiles() {
    QFETCH(QString, setUp);
    QFETCH(QString, target);
    QFETCH(QString, why);
    test::TempDatabase tmp;
    fillDays(tmp);
    QString path = QDir(tmp.dir()).absoluteFilePath(target);
    if (setUp == QLatin1String("link"))
        QVERIFY(QFile::link(tmp.path(), path));
    if (setUp == QLatin1String("hard link"))
        QVERIFY(::link(QFile::encodeName(tmp.path()).constData(),
                       QFile::encodeName(path).constData()) == 0);
    if (setUp == QLatin1String("directory"))
        QVERIFY(QDir(tmp.dir()).mkdir(target));
    // Never one of the system's devices: a fault would replace it.
    if (setUp == QLatin1String("device") && !test::makeDevice(path))
        QSKIP("only root can make a device");
    const QByteArray before = readAll(tmp.path());
    const QStringList entries = QDir(tmp.dir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    MessageRecorder messages;
    FrmProgression window(tmp.db(), nullptr);
    window.setFileChooser([&](QWidget*, const QString&) { return path; });
    window.findChild<QPushButton*>(QStringLiteral("bt_exporter"))->click();
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QCOMPARE(messages.last(), QStringLiteral("Impossible d'écrire le fichier\n%1\n\n%2")
                                  .arg(QDir::toNativeSeparators(path), why));
    QCOMPARE(readAll(tmp.path()), before);
    QCOMPARE(QDir(tmp.dir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entries);
    QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(6));
}

void TestFrmProgression::emptyPreviousDay() {
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_jour"), 12, QStringLiteral("J"));
    FrmProgression window(tmp.db(), nullptr);
    Grid* grid = window.progressionGrid();
    QCOMPARE(grid->rows(), 13);
    QCOMPARE(column(grid, 1), QStringList(12, QStringLiteral("nouveau")));
    QCOMPARE(labelText(&window, "nb_nouveaux"), QStringLiteral("12"));
    QCOMPARE(labelText(&window, "nb_points_gagnes"), QStringLiteral("0"));
    QCOMPARE(labelText(&window, "nb_partis"), QStringLiteral("0"));
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("bt_exporter"))->isEnabled());
}

void TestFrmProgression::emptyToday() {
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_hier"), 8, QStringLiteral("H"));
    FrmProgression window(tmp.db(), nullptr);
    auto* nothing = window.findChild<QLabel*>(QStringLiteral("lbl_rien"));
    QVERIFY(nothing);
    QVERIFY(nothing->isVisibleTo(&window));
    QCOMPARE(nothing->text(), QStringLiteral("Rien à comparer : le classement du jour est vide."));
    QCOMPARE(window.progressionGrid()->rows(), 1);
    QCOMPARE(window.departedGrid()->rows(), 1);
    QCOMPARE(labelText(&window, "nb_partis"), QStringLiteral("0"));
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("bt_exporter"))->isEnabled());
}

void TestFrmProgression::refreshAfterAnImport() {
    test::TempDatabase tmp;
    FrmProgression window(tmp.db(), nullptr);
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("lbl_rien"))->isVisibleTo(&window));
    fillDays(tmp);
    window.findChild<QPushButton*>(QStringLiteral("bt_actualiser"))->click();
    QVERIFY(!window.findChild<QLabel*>(QStringLiteral("lbl_rien"))->isVisibleTo(&window));
    QCOMPARE(window.progressionGrid()->rows(), 7);
    QCOMPARE(labelText(&window, "nb_partis"), QStringLiteral("1"));
}

void TestFrmProgression::refreshHeldOffWhileBusy() {
    test::TempDatabase tmp;
    fillDays(tmp);
    FrmProgression window(tmp.db(), nullptr);
    auto* refresh = window.findChild<QPushButton*>(QStringLiteral("bt_actualiser"));
    QVERIFY(refresh->isEnabled());
    {
        BusyScope busy;
        QVERIFY(!refresh->isEnabled());
    }
    QVERIFY(refresh->isEnabled());
}

void TestFrmProgression::unreadableRankingIsReported() {
    test::TempDatabase tmp;
    fillDays(tmp);
    tmp.exec(QStringLiteral("DROP TABLE vemo_hier"));
    tmp.exec(QStringLiteral("CREATE TABLE vemo_hier (pos INTEGER, plieur TEXT)"));
    MessageRecorder messages;
    FrmProgression window(tmp.db(), nullptr);
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Error);
    QVERIFY2(messages.last().startsWith(QStringLiteral("Impossible de lire les classements")),
             qPrintable(messages.last()));
    QVERIFY2(messages.last().contains(QStringLiteral("\n\nErreur 1 : ")),
             qPrintable(messages.last()));
    QCOMPARE(window.progressionGrid()->rows(), 1);
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("bt_exporter"))->isEnabled());
}

QTEST_MAIN(TestFrmProgression)
#include "test_frm_progression.moc"
