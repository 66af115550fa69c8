#include "formats/vemo_refusal.h"
#include "grid/grid.h"
#include "grid/ranking_columns.h"
#include "import/gui/frm_path.h"
#include "import/history_recorder.h"
#include "import/import_run.h"
#include "main_window/frm_vemo.h"
#include "progression/gui/frm_progression.h"
#include "register/gui/frm_plieurs.h"
#include "settings/gui/frm_parm.h"
#include "support/find_child.h"
#include "support/import_fixture.h"
#include "widgets/busy_state.h"
#include "widgets/message_box.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <ctime>

using namespace vemo;
using test::child;

namespace {

// The messages as the user reads them.
const QString kNoFileChosenText =
    QStringLiteral("Veuillez d'abord choisir un fichier dans la liste.");
const QString kNotAVemoFileText = QStringLiteral(
    "Le fichier sélectionné n'est pas un fichier Vemo.\r\nVeuillez choisir le bon fichier.");

// Every cell of a grid, header row included.
QStringList gridTexts(const Grid* grid) {
    QStringList cells;
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textAt(r, c);
    return cells;
}

QStringList column(const Grid* grid, int col) {
    QStringList cells;
    for (int r = 1; r < grid->rows(); ++r)
        cells << grid->textAt(r, col);
    return cells;
}

QStringList listTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A day of use, with the daily files in a directory of their own.
struct Desk {
    Desk() {
        test::seedDay(tmp);
        files = tmp.dir() + QStringLiteral("/stats");
        QDir().mkpath(files + QStringLiteral("/archives"));
        for (const char* name : {"jour_court.txt", "pas_vemo.txt", "liste_vide.txt"})
            QFile::copy(test::dataFile(QString::fromUtf8(name)), files + '/' + name);
        // The official summary as it is downloaded.
        QFile::copy(test::dataFile(QStringLiteral("daily_user_summary_equipe.txt.bz2")),
                    files + QStringLiteral("/daily_user_summary.txt.bz2"));
        write(
            QStringLiteral("desordre.txt"),
            "FOLDING@HOME\r\n---\r\n3\t30\tTrois\t3\t3\r\n1\t10\tUn\t1\t1\r\n2\t20\tDeux\t2\t2\r\n"
            "fin\r\n* 15/03\r\n");
        write(QStringLiteral("archives/ancien.txt"), "FOLDING@HOME\r\n");
        write(QStringLiteral("notes.csv"), "a;b\r\n");
        tmp.setSettings(files, 100);
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(files + '/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    test::TempDatabase tmp;
    QString files;
};

// Tells whether the import's wait window was shown at all while it lived.
struct WaitShown : QObject {
    WaitShown() { qApp->installEventFilter(this); }
    ~WaitShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("frm_wait_maj"))
            seen = true;
        return false;
    }
    bool seen = false;
};

FrmPath* openChooser(FrmVemo& window) {
    child<QPushButton>(&window, "bt_maj")->click();
    return window.importChooser();
}

void clickFile(FrmPath* chooser, const QString& name) {
    auto* list = child<QListWidget>(chooser, "vemo_list");
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.front()).center());
}

void clickOk(FrmPath* chooser) {
    QTest::mouseClick(child<QPushButton>(chooser, "bt_ok"), Qt::LeftButton);
}

} // namespace

class TestImportWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void chooserOpensOnTheSettingsDirectory();
    void longFileNamesShowWhole();
    void okWithoutAFile();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void importFromTheWindow();
    void summaryFromTheWindow();
    void rememberedFileAndRollOverOrder();
    void typedName_data();
    void typedName();
    void olderListingAsked_data();
    void olderListingAsked();
    void laterListingOfTheSameDay_data();
    void laterListingOfTheSameDay();
    void futureListing_data();
    void futureListing();
    void engineFailureShowsTheRankingsAgain();
    void otherWindowsDuringTheImport_data();
    void otherWindowsDuringTheImport();
    void waitWindow();
};

void TestImportWindow::initTestCase() {
    // A summary's date is shown in local time.
    qputenv("TZ", "Europe/Paris");
    tzset();
}

void TestImportWindow::chooserOpensOnTheSettingsDirectory() {
    Desk desk;
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();
    FrmPath* chooser = openChooser(window);
    QVERIFY(chooser && chooser->isVisible());
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Chemin des Vemo TXT"));
    QCOMPARE(chooser->size(), QSize(9285 / 15, 4260 / 15));
    QVERIFY(child<QWidget>(chooser, "vemo_drive")->isHidden());
    QCOMPARE(child<QLineEdit>(chooser, "vemo_file")->text(), QString());
    QCOMPARE(chooser->directory(), QDir(desk.files).absolutePath());
    auto* list = child<QListWidget>(chooser, "vemo_list");
    QCOMPARE(listTexts(list), (QStringList{"daily_user_summary.txt.bz2", "desordre.txt",
                                           "jour_court.txt", "liste_vide.txt", "pas_vemo.txt"}));

    // The directory list leads into a sub-directory, and the file list follows it.
    auto* dirs = child<QListWidget>(chooser, "vemo_dir");
    QCOMPARE(dirs->currentItem()->text().trimmed(), QStringLiteral("stats"));
    const QList<QListWidgetItem*> archives =
        dirs->findItems(QStringLiteral("archives"), Qt::MatchEndsWith);
    QCOMPARE(archives.size(), 1);
    // A double click, as the user's mouse gives it: a click, then the second press.
    const QPoint where = dirs->visualItemRect(archives.front()).center();
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, where);
    QCOMPARE(listTexts(list), QStringList{"ancien.txt"});

    // Showing it again only brings it forward.
    QCOMPARE(openChooser(window), chooser);
    QVERIFY(messages.messages().empty());
}

void TestImportWindow::longFileNamesShowWhole() {
    Desk desk;
    const QString name =
        QStringLiteral("daily_user_summary_equipe_des_plieurs_bretons_2026-12-21_matin.txt");
    QFile file(QDir(desk.files).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();
    FrmPath* chooser = openChooser(window);
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    auto* list = child<QListWidget>(chooser, "vemo_list");
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    // Inside the list, cut in its middle: no part of it beyond the list's edge.
    const QRect shown = list->visualItemRect(items.front());
    QVERIFY2(shown.right() <= list->viewport()->rect().right(),
             qPrintable(QDebug::toString(shown)));
    QVERIFY(list->fontMetrics().horizontalAdvance(name) > shown.width());
    QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
    QCOMPARE(items.front()->toolTip(), name);
    // A click gives the whole name to the box.
    clickFile(chooser, name);
    QCOMPARE(child<QLineEdit>(chooser, "vemo_file")->text(), name);
    QVERIFY(messages.messages().empty());
}

void TestImportWindow::okWithoutAFile() {
    Desk desk;
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();
    const QStringList before = gridTexts(window.gridJour());
    const QString dump = test::dumpAll(desk.tmp);
    FrmPath* chooser = openChooser(window);
    clickOk(chooser);
    QCOMPARE(messages.texts(), QStringList{kNoFileChosenText});
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QVERIFY(chooser->isVisible());
    QCOMPARE(gridTexts(window.gridJour()), before);
    QCOMPARE(test::dumpAll(desk.tmp), dump);
}

void TestImportWindow::refusedFileChangesNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("written"); // empty: the file of the desk as it is
    QTest::addColumn<bool>("importFirst");   // jour_court.txt imported before
    QTest::addColumn<bool>("removeBeforeOk");
    QTest::addColumn<QString>("team");   // SQL value of parms.equipe
    QTest::addColumn<bool>("foundLate"); // the wait window shows before the refusal
    QTest::addColumn<QString>("message");

    // A list cut short is only found once the rows before the cut have been stored.
    QByteArray cut = "FOLDING@HOME\r\n---\r\n";
    for (int i = 1; i <= 300; ++i)
        cut += QByteArray::number(i) + "\t2\tNom" + QByteArray::number(i) + "\t3\t4\r\n";
    cut += "\r\n301\t2\tSuite\t3\t4\r\nfin\r\n* 15/03\r\n";
    const QString cutMessage = QStringLiteral(
        "Ligne 304 : la ligne de la date contient une tabulation, comme une ligne de la liste : "
        "la ligne 303 (vide, ou qui ne commence pas par un chiffre) coupe sans doute la liste.");
    const QString noTeam = QStringLiteral(
        "Indiquez le numéro de votre équipe dans les paramètres (« Numéro d'équipe ») ou, sans "
        "fenêtre, par l'option --equipe N.");
    QFile tronque(test::dataFile(QStringLiteral("daily_user_summary_tronque.txt.bz2")));
    QVERIFY(tronque.open(QIODevice::ReadOnly));
    QFile sansEquipe(test::dataFile(QStringLiteral("daily_user_summary_sans_equipe.txt")));
    QVERIFY(sansEquipe.open(QIODevice::ReadOnly));
    QTest::newRow("no marker") << "pas_vemo.txt" << QByteArray() << false << false << "NULL"
                               << false << kNotAVemoFileText;
    QTest::newRow("empty list") << "liste_vide.txt" << QByteArray() << false << false << "NULL"
                                << false << "la liste du jour est vide";
    QTest::newRow("gone before OK")
        << "jour_court.txt" << QByteArray() << false << true << "NULL" << false
        << "« jour_court.txt » n'est pas un fichier du dossier";
    QTest::newRow("cut short, found late")
        << "coupe.txt" << cut << false << false << "NULL" << true << cutMessage;
    QTest::newRow("cut short, found late, after an import")
        << "coupe.txt" << cut << true << false << "NULL" << true << cutMessage;
    QTest::newRow("summary without a team number") << "daily_user_summary.txt.bz2" << QByteArray()
                                                   << false << false << "NULL" << false << noTeam;
    QTest::newRow("summary cut short")
        << "tronque.txt.bz2" << tronque.readAll() << false << false << "51234" << false
        << "le fichier compressé (bzip2) est endommagé ou incomplet";
    QTest::newRow("summary without the team, found once read")
        << "sans_equipe.txt" << sansEquipe.readAll() << true << false << "51234" << true
        << "aucune ligne de l'équipe 51234";
}

void TestImportWindow::refusedFileChangesNothing() {
    QFETCH(QString, file);
    QFETCH(QByteArray, written);
    QFETCH(bool, importFirst);
    QFETCH(bool, removeBeforeOk);
    QFETCH(QString, team);
    QFETCH(bool, foundLate);
    QFETCH(QString, message);
    Desk desk;
    if (!written.isEmpty())
        desk.write(file, written);
    desk.tmp.exec(QStringLiteral("UPDATE parms SET equipe = %1").arg(team));
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();
    if (importFirst) {
        FrmPath* chooser = openChooser(window);
        clickFile(chooser, QStringLiteral("jour_court.txt"));
        clickOk(chooser);
        QCOMPARE(messages.messages().size(), size_t(1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        messages.clear();
    } else {
        window.setNotFoundCount(5);
    }
    const QStringList jour = gridTexts(window.gridJour());
    const QStringList hier = gridTexts(window.gridHier());
    const QString notFound = child<QLabel>(&window, "nb_not_found")->text();
    const bool nextEnabled = child<QPushButton>(&window, "bt_next")->isEnabled();
    const QString dump = test::dumpAll(desk.tmp);

    FrmPath* chooser = openChooser(window);
    clickFile(chooser, file);
    QCOMPARE(child<QLineEdit>(chooser, "vemo_file")->text(), file);
    if (removeBeforeOk)
        QVERIFY(QFile::remove(desk.files + '/' + file));
    WaitShown waitShown;
    clickOk(chooser);

    QCOMPARE(messages.messages().size(), size_t(1));
    QVERIFY2(messages.last().contains(message), qPrintable(messages.last()));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    // A file refused at its head never shows the wait window; one refused late shows it.
    QCOMPARE(waitShown.seen, foundLate);
    // A name that is no longer a file of the directory keeps the chooser open to pick another.
    QCOMPARE(chooser->isVisible(), removeBeforeOk);
    QCOMPARE(gridTexts(window.gridJour()), jour);
    QCOMPARE(gridTexts(window.gridHier()), hier);
    QCOMPARE(child<QLabel>(&window, "nb_not_found")->text(), notFound);
    QCOMPARE(child<QPushButton>(&window, "bt_next")->isEnabled(), nextEnabled);
    QCOMPARE(test::dumpAll(desk.tmp), dump);
    QVERIFY(!BusyState::instance().busy());
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("frm_wait_maj")));
}

void TestImportWindow::importFromTheWindow() {
    Desk desk;
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();
    auto* maj = child<QPushButton>(&window, "bt_maj");
    FrmPath* chooser = openChooser(window);
    clickFile(chooser, QStringLiteral("jour_court.txt"));

    // Looked at while the run is in progress.
    bool sawRun = false;
    QTimer::singleShot(0, &window, [&] {
        sawRun = true;
        QVERIFY(BusyState::instance().busy());
        QVERIFY(!maj->isEnabled());
        QVERIFY(!chooser->isVisible());
        auto* wait = window.findChild<QWidget*>(QStringLiteral("frm_wait_maj"));
        QVERIFY(wait && wait->isVisible());
        QCOMPARE(child<QLineEdit>(wait, "copié")->text(), QStringLiteral("3")); // rows copied
        QCOMPARE(window.gridJour()->textAt(0, 0), QString());                   // grids cleared
    });
    messages.onMessage([&](const ShownMessage&) {
        QVERIFY(!BusyState::instance().busy());
        QVERIFY(maj->isEnabled());
    });
    clickOk(chooser);
    QVERIFY(sawRun);

    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Information);
    const QRegularExpression end(
        QStringLiteral("^Mise à jour terminée\\. (\\d\\d:\\d\\d:\\d\\d) - (\\d\\d:\\d\\d:\\d\\d)\n"
                       "Lignes lues : 6\nNouveaux plieurs depuis la veille : 5\n"
                       "Plieurs partis depuis la veille : 3$"));
    const QRegularExpressionMatch match = end.match(messages.last());
    QVERIFY2(match.hasMatch(), qPrintable(messages.last()));
    QVERIFY(match.captured(1) <= match.captured(2) || match.captured(1).startsWith("23"));

    // Both grids whole, in the tables' order, with one empty row below.
    Grid* jour = window.gridJour();
    Grid* hier = window.gridHier();
    QCOMPARE(jour->textAt(0, 0), QStringLiteral("Pos"));
    QCOMPARE(jour->rows(), 6 + 2);
    QCOMPARE(column(jour, 3),
             (QStringList{QStringLiteral("Zoé"), "Bob", QStringLiteral("Élise_Müller"), "Inconnu",
                          "Inconnu", "O'Neil", ""}));
    QCOMPARE(column(jour, 2), (QStringList{"42", "7", "???", "???", "???", "11", ""}));
    QCOMPARE(column(jour, 5).at(3), QStringLiteral("20\textra"));
    QCOMPARE(hier->textAt(0, 3), QStringLiteral("Plieur"));
    QCOMPARE(column(hier, 3), (QStringList{"J1", "J2", "J3", ""}));
    QCOMPARE(child<QLabel>(&window, "nb_not_found")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLabel>(&window, "cpt_jour")->text(), QStringLiteral("6"));
    QCOMPARE(child<QLabel>(&window, "cpt_hier")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLabel>(&window, "lbl_date_jour")->text(), QStringLiteral("14/03/2024 06:00"));
    QCOMPARE(child<QLabel>(&window, "lbl_date_hier")->text(), QStringLiteral("13/03/2024 06:00"));
    QVERIFY(!child<QPushButton>(&window, "bt_next")->isEnabled());
    QVERIFY(maj->isEnabled());
    QCOMPARE(desk.tmp.dump(QStringLiteral("vemo_jour")), test::todayAfterJourCourt());
    QCOMPARE(desk.tmp.dump(QStringLiteral("missing")), test::missingAfterJourCourt());
    // The day is in the history too.
    QCOMPARE(desk.tmp.dump(QStringLiteral("historique_jours")).section(QLatin1Char('|'), 1, 3),
             QStringLiteral("2024-03-14|1|6"));
}

void TestImportWindow::summaryFromTheWindow() {
    Desk desk;
    test::registerSummaryMember(desk.tmp);
    desk.tmp.exec(QStringLiteral("UPDATE parms SET equipe = 51234"));
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();
    FrmPath* chooser = openChooser(window);
    clickFile(chooser, QStringLiteral("daily_user_summary.txt.bz2"));

    // Looked at during the run: the file read whole before the rows are stored.
    int readShare = -1;
    QTimer::singleShot(0, &window, [&] {
        auto* wait = window.findChild<QWidget*>(QStringLiteral("frm_wait_maj"));
        QVERIFY(wait && wait->isVisible());
        auto* bar = child<QProgressBar>(wait, "lecture");
        readShare = bar->maximum() > 0 ? bar->value() * 100 / bar->maximum() : -1;
        QCOMPARE(window.gridJour()->textAt(0, 0), QString()); // grids cleared
    });
    clickOk(chooser);
    QCOMPARE(readShare, 100);

    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Information);
    const QStringList lines = messages.last().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Mise à jour terminée. ")),
             qPrintable(messages.last()));
    QCOMPARE(lines.mid(1, 3), (QStringList{QStringLiteral("Lignes lues : 12"),
                                           QStringLiteral("Nouveaux plieurs depuis la veille : 12"),
                                           QStringLiteral("Plieurs partis depuis la veille : 3")}));
    QCOMPARE(lines.at(4), test::kSummarySkipped);

    QCOMPARE(desk.tmp.dump(QStringLiteral("vemo_jour")), test::todayAfterSummary());
    QCOMPARE(window.gridJour()->rows(), 12 + 2);
    QCOMPARE(column(window.gridJour(), RankingColumn::Plieur).at(8), QStringLiteral("Vemo"));
    QCOMPARE(column(window.gridJour(), RankingColumn::QvRef).at(8), QStringLiteral("77"));
    QCOMPARE(child<QLabel>(&window, "nb_not_found")->text(), QStringLiteral("11"));
    QCOMPARE(child<QLabel>(&window, "lbl_date_jour")->text(), test::kSummaryDate);
    QCOMPARE(child<QLabel>(&window, "lbl_date_hier")->text(), QStringLiteral("13/03/2024 06:00"));
    QVERIFY(!BusyState::instance().busy());
}

void TestImportWindow::rememberedFileAndRollOverOrder() {
    Desk desk;
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();

    FrmPath* chooser = openChooser(window);
    clickFile(chooser, QStringLiteral("desordre.txt"));
    clickOk(chooser);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window.importChooser());
    QCOMPARE(column(window.gridJour(), RankingColumn::Plieur),
             (QStringList{"Trois", "Un", "Deux", ""}));

    // After an import the grids show the file's order, and the next roll-over keeps it.
    chooser = openChooser(window);
    QCOMPARE(child<QLineEdit>(chooser, "vemo_file")->text(), QStringLiteral("desordre.txt"));
    clickFile(chooser, QStringLiteral("jour_court.txt"));
    clickOk(chooser);
    QCOMPARE(column(window.gridHier(), RankingColumn::Plieur),
             (QStringList{"Trois", "Un", "Deux", ""}));
    QCOMPARE(desk.tmp.dump(QStringLiteral("vemo_hier")),
             QStringLiteral("3|Trois|30|3|3|???|\n1|Un|10|1|1|???|\n2|Deux|20|2|2|???|"));

    // OK without a click takes the file chosen last time, from where it is: the same listing
    // again is nothing new, and neither day is lost.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    chooser = openChooser(window);
    QCOMPARE(child<QLineEdit>(chooser, "vemo_file")->text(), QStringLiteral("jour_court.txt"));
    const QString before = test::dumpAll(desk.tmp);
    clickOk(chooser);
    QCOMPARE(test::dumpAll(desk.tmp), before);
    QCOMPARE(desk.tmp.dump(QStringLiteral("vemo_hier")),
             QStringLiteral("3|Trois|30|3|3|???|\n1|Un|10|1|1|???|\n2|Deux|20|2|2|???|"));
    QCOMPARE(desk.tmp.dump(QStringLiteral("date-vemo-j-1")), QStringLiteral("15/03"));
    QVERIFY2(messages.last().startsWith(QStringLiteral("Rien de nouveau")),
             qPrintable(messages.last()));
    QCOMPARE(messages.messages().size(), size_t(3));
    for (const ShownMessage& message : messages.messages())
        QCOMPARE(message.icon, MessageIcon::Information);
    // A date with no calendar day: the end message says the history lacks that day.
    QVERIFY2(messages.texts().front().endsWith(QLatin1Char('\n') +
                                               undatedHistoryDayMessage(QStringLiteral("15/03"))),
             qPrintable(messages.texts().front()));
    QVERIFY2(messages.texts().at(1).endsWith(QStringLiteral("Plieurs partis depuis la veille : 3")),
             qPrintable(messages.texts().at(1)));
}

void TestImportWindow::typedName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("imported");
    QTest::newRow("a file of the directory") << "jour_court.txt" << true;
    QTest::newRow("with blanks around") << "  jour_court.txt " << true;
    QTest::newRow("no such file") << "absent.txt" << false;
    QTest::newRow("a file of another directory") << "archives/ancien.txt" << false;
    QTest::newRow("a directory") << "archives" << false;
}

// The file imported is the one the box names: a name typed over the one clicked is read, and
// a name that is no file of the directory imports nothing.
void TestImportWindow::typedName() {
    QFETCH(QString, typed);
    QFETCH(bool, imported);
    Desk desk;
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();
    const QString before = test::dumpAll(desk.tmp);

    FrmPath* chooser = openChooser(window);
    clickFile(chooser, QStringLiteral("desordre.txt"));
    auto* box = child<QLineEdit>(chooser, "vemo_file");
    box->clear();
    QTest::keyClicks(box, typed);
    clickOk(chooser);

    QCOMPARE(messages.messages().size(), size_t(1));
    if (imported) {
        QCOMPARE(desk.tmp.dump(QStringLiteral("vemo_jour")), test::todayAfterJourCourt());
        QCOMPARE(desk.tmp.dump(QStringLiteral("date-vemo-j")), QStringLiteral("14/03/2024 06:00"));
        QCOMPARE(desk.tmp.dump(QStringLiteral("date-vemo-j-1")),
                 QStringLiteral("13/03/2024 06:00"));
        return;
    }
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QVERIFY2(messages.last().contains(QStringLiteral("n'est pas un fichier du dossier")),
             qPrintable(messages.last()));
    QCOMPARE(test::dumpAll(desk.tmp), before);
    QVERIFY(chooser->isVisible());

    // Another directory shown: the box no longer names a file of the one left.
    clickFile(chooser, QStringLiteral("jour_court.txt"));
    chooser->showDirectory(desk.files + QStringLiteral("/archives"));
    QCOMPARE(box->text(), QString());
}

void TestImportWindow::olderListingAsked_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Non") << false;
    QTest::newRow("Oui") << true;
}

// A listing older than today's: asked first (Non leaves everything as it was), rolled over
// on Oui.
void TestImportWindow::olderListingAsked() {
    QFETCH(bool, yes);
    Desk desk;
    desk.tmp.exec(QStringLiteral("UPDATE \"date-vemo-j\" SET date = '20/03/2024 06:00'"));
    MessageRecorder messages;
    messages.answerQuestions(yes);
    FrmVemo window(desk.tmp.db());
    window.startUp();
    const QString before = test::dumpAll(desk.tmp);
    const QStringList jour = gridTexts(window.gridJour());

    FrmPath* chooser = openChooser(window);
    clickFile(chooser, QStringLiteral("jour_court.txt"));
    clickOk(chooser);

    QCOMPARE(messages.messages().size(), size_t(2));
    QCOMPARE(messages.messages().front().text,
             olderListingQuestion(desk.files + QStringLiteral("/jour_court.txt"),
                                  QStringLiteral("14/03/2024 06:00"),
                                  QStringLiteral("20/03/2024 06:00")));
    if (!yes) {
        QCOMPARE(test::dumpAll(desk.tmp), before);
        QCOMPARE(gridTexts(window.gridJour()), jour);
        QVERIFY2(messages.last().contains(QStringLiteral("n'a pas été modifiée")),
                 qPrintable(messages.last()));
        return;
    }
    QCOMPARE(desk.tmp.dump(QStringLiteral("vemo_jour")), test::todayAfterJourCourt());
    QCOMPARE(desk.tmp.dump(QStringLiteral("date-vemo-j-1")), QStringLiteral("20/03/2024 06:00"));
    QVERIFY(messages.last().startsWith(QStringLiteral("Mise à jour terminée.")));
}

void TestImportWindow::laterListingOfTheSameDay_data() {
    QTest::addColumn<QString>("todayDate"); // before jour_court.txt of 14/03/2024 06:00
    QTest::addColumn<bool>("rollsOver");
    QTest::newRow("earlier the same day") << "14/03/2024 05:00" << false;
    QTest::newRow("the day before") << "13/03/2024 06:00" << true;
}

// A later listing of today's calendar day replaces today's ranking: the previous day, in the
// base and in the window, stays the previous calendar day's.
void TestImportWindow::laterListingOfTheSameDay() {
    QFETCH(QString, todayDate);
    QFETCH(bool, rollsOver);
    Desk desk;
    desk.tmp.exec(QStringLiteral("UPDATE \"date-vemo-j\" SET date = '%1'").arg(todayDate));
    const QString today = desk.tmp.dump(QStringLiteral("vemo_jour"));
    const QString yesterday = desk.tmp.dump(QStringLiteral("vemo_hier"));
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();
    FrmPath* chooser = openChooser(window);
    clickFile(chooser, QStringLiteral("jour_court.txt"));
    clickOk(chooser);

    QCOMPARE(messages.messages().size(), size_t(1));
    QVERIFY2(messages.last().startsWith(QStringLiteral("Mise à jour terminée.")),
             qPrintable(messages.last()));
    QCOMPARE(desk.tmp.dump(QStringLiteral("vemo_jour")), test::todayAfterJourCourt());
    const QString yesterdayDate = rollsOver ? todayDate : QStringLiteral("12/03/2024 06:00");
    // The rows as a set: the roll-over writes them in position order.
    QStringList held = desk.tmp.dump(QStringLiteral("vemo_hier")).split(QLatin1Char('\n'));
    QStringList expected = (rollsOver ? today : yesterday).split(QLatin1Char('\n'));
    held.sort();
    expected.sort();
    QCOMPARE(held, expected);
    QCOMPARE(desk.tmp.dump(QStringLiteral("date-vemo-j-1")), yesterdayDate);
    QCOMPARE(child<QLabel>(&window, "lbl_date_hier")->text(), yesterdayDate);
}

void TestImportWindow::futureListing_data() {
    QTest::addColumn<qint64>("hoursAhead"); // of the machine's clock
    QTest::addColumn<bool>("refused");
    QTest::newRow("in 2099") << qint64(24) * 365 * 70 << true;
    QTest::newRow("two days ahead") << qint64(48) << true;
    QTest::newRow("twelve hours ahead") << qint64(12) << false;
}

// A listing dated more than a day after the clock is refused with both dates and changes
// nothing, not even a history that keeps 30 days; within a day it is imported.
void TestImportWindow::futureListing() {
    QFETCH(qint64, hoursAhead);
    QFETCH(bool, refused);
    Desk desk;
    desk.tmp.exec(QStringLiteral("UPDATE parms SET jours_gardes = 30"));
    const QString date = QDateTime::currentDateTime()
                             .addSecs(hoursAhead * 3600)
                             .toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    QFile fixture(test::dataFile(QStringLiteral("jour_court.txt")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    desk.write(QStringLiteral("futur.txt"),
               fixture.readAll().replace("14/03/2024 06:00", date.toLatin1()));
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();
    const QString before = test::dumpAll(desk.tmp);
    const QStringList jour = gridTexts(window.gridJour());
    const QStringList hier = gridTexts(window.gridHier());

    FrmPath* chooser = openChooser(window);
    clickFile(chooser, QStringLiteral("futur.txt"));
    clickOk(chooser);

    QCOMPARE(messages.messages().size(), size_t(1));
    if (!refused) {
        QVERIFY2(messages.last().startsWith(QStringLiteral("Mise à jour terminée.")),
                 qPrintable(messages.last()));
        QCOMPARE(desk.tmp.dump(QStringLiteral("date-vemo-j")), date);
        return;
    }
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    const QString text = messages.last();
    QVERIFY2(text.startsWith(QStringLiteral("Le fichier « %1 » est daté du %2, plus d'un jour "
                                            "après l'horloge de l'ordinateur (")
                                 .arg(QDir::toNativeSeparators(desk.files + "/futur.txt"), date)),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\nLa base de données n'a pas été modifiée.")),
             qPrintable(text));
    QCOMPARE(test::dumpAll(desk.tmp), before);
    QCOMPARE(gridTexts(window.gridJour()), jour);
    QCOMPARE(gridTexts(window.gridHier()), hier);
}

void TestImportWindow::engineFailureShowsTheRankingsAgain() {
    Desk desk;
    desk.tmp.exec(
        QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON vemo_jour WHEN NEW.plieur = "
                       "'Inconnu' BEGIN SELECT RAISE(ABORT, 'refus de test'); END"));
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();
    window.setNotFoundCount(4);
    const QStringList jour = gridTexts(window.gridJour());
    const QStringList hier = gridTexts(window.gridHier());
    const QString dump = test::dumpAll(desk.tmp);

    FrmPath* chooser = openChooser(window);
    clickFile(chooser, QStringLiteral("jour_court.txt"));
    clickOk(chooser);

    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Error);
    QVERIFY2(messages.last().contains(QStringLiteral("(ligne 9) :\nErreur 19 : refus de test")),
             qPrintable(messages.last()));
    QCOMPARE(test::dumpAll(desk.tmp), dump);
    QCOMPARE(gridTexts(window.gridJour()), jour);
    QCOMPARE(gridTexts(window.gridHier()), hier);
    QCOMPARE(child<QLabel>(&window, "nb_not_found")->text(), QStringLiteral("4"));
    QVERIFY(child<QPushButton>(&window, "bt_next")->isEnabled());
    QVERIFY(!BusyState::instance().busy());
}

void TestImportWindow::otherWindowsDuringTheImport_data() {
    QTest::addColumn<bool>("membersOpenBefore");
    QTest::newRow("register window asked for during the import") << false;
    QTest::newRow("register window open before the import") << true;
}

void TestImportWindow::otherWindowsDuringTheImport() {
    QFETCH(bool, membersOpenBefore);
    Desk desk;
    MessageRecorder messages;
    FrmVemo window(desk.tmp.db());
    window.startUp();
    window.showSettings();
    window.showProgression();
    if (membersOpenBefore)
        window.showMembers();
    FrmParm* settings = window.settingsWindow();
    FrmProgression* progression = window.progressionWindow();
    QVERIFY(settings && progression);
    QCOMPARE(column(progression->progressionGrid(), 2), (QStringList{"J3", "J2", "J1"}));
    QCOMPARE(bool(window.membersWindow()), membersOpenBefore);
    FrmPath* chooser = openChooser(window);
    clickFile(chooser, QStringLiteral("jour_court.txt"));

    // Every command that reads or writes the data, in every window open.
    const auto enabledCommands = [&] {
        QStringList enabled;
        for (const char* name : {"mnu_parm", "mnu_plieur", "mnu_progression"})
            if (child<QAction>(&window, name)->isEnabled())
                enabled << QLatin1String(name);
        for (const char* name : {"bt_maj", "bt_next"})
            if (child<QPushButton>(&window, name)->isEnabled())
                enabled << QLatin1String(name);
        if (child<QPushButton>(settings, "bt_ok")->isEnabled())
            enabled << QStringLiteral("frm_parm.bt_ok");
        for (const char* name : {"bt_actualiser", "bt_exporter"})
            if (child<QPushButton>(progression, name)->isEnabled())
                enabled << QStringLiteral("frm_progression.") + QLatin1String(name);
        if (FrmPlieurs* members = window.membersWindow())
            for (const char* name :
                 {"bt_all_qv", "bbt_all_actifs", "bt_add_qv_ref", "bt_maj_actifs"})
                if (child<QPushButton>(members, name)->isEnabled())
                    enabled << QStringLiteral("frm_plieurs.") + QLatin1String(name);
        return enabled;
    };
    const QStringList membersCommands{"frm_plieurs.bt_all_qv", "frm_plieurs.bbt_all_actifs",
                                      "frm_plieurs.bt_add_qv_ref", "frm_plieurs.bt_maj_actifs"};
    const QStringList allCommands = QStringList{"mnu_parm",
                                                "mnu_plieur",
                                                "mnu_progression",
                                                "bt_maj",
                                                "bt_next",
                                                "frm_parm.bt_ok",
                                                "frm_progression.bt_actualiser",
                                                "frm_progression.bt_exporter"} +
                                    membersCommands;
    QStringList before = allCommands;
    if (!membersOpenBefore)
        for (const QString& name : membersCommands)
            before.removeOne(name);
    QCOMPARE(enabledCommands(), before);

    bool sawRun = false;
    QStringList enabledDuringRun;
    QTimer::singleShot(0, &window, [&] {
        sawRun = true;
        enabledDuringRun = enabledCommands();
        // Asked for meanwhile (the menu is off, but a shortcut or a second request may come):
        // opens once the import is over, on what it left.
        window.showMembers();
        QCOMPARE(bool(window.membersWindow()), membersOpenBefore);
        // A member registered now would be written into the day being replaced.
        if (FrmPlieurs* members = window.membersWindow()) {
            child<QLineEdit>(members, "Plieur_qv")->setText(QStringLiteral("Élise_Müller"));
            child<QPushButton>(members, "bt_add_qv_ref")->click();
        }
    });
    // The end message comes once every window shows the new day.
    QStringList missingAtTheEnd;
    QString missingCountAtTheEnd;
    QStringList progressionAtTheEnd;
    messages.onMessage([&](const ShownMessage&) {
        if (FrmPlieurs* members = window.membersWindow()) {
            missingAtTheEnd = column(child<Grid>(members, "grille_missing"), 1);
            missingCountAtTheEnd = child<QLabel>(members, "nb_missing")->text();
        }
        progressionAtTheEnd = column(progression->progressionGrid(), 2);
    });
    clickOk(chooser);
    QVERIFY(sawRun);
    QCOMPARE(enabledDuringRun, QStringList{});
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Information);
    QCOMPARE(desk.tmp.dump(QStringLiteral("missing")), test::missingAfterJourCourt());
    QCOMPARE(desk.tmp.count(QStringLiteral("plieurs")), qint64(5));

    // The window still open shows the day imported, as a window opened now does.
    FrmProgression fresh(desk.tmp.db(), nullptr);
    QCOMPARE(progressionAtTheEnd, column(fresh.progressionGrid(), 2));
    QVERIFY(progressionAtTheEnd.contains(QStringLiteral("Élise_Müller")));
    // The register window, open or asked for meanwhile: the new missing names and their count.
    FrmPlieurs* members = window.membersWindow();
    QVERIFY(members);
    QCOMPARE(missingAtTheEnd,
             (QStringList{QStringLiteral("Élise_Müller"), "Inconnu", "Inconnu", "", ""}));
    QCOMPARE(missingCountAtTheEnd, QStringLiteral("3"));
    QCOMPARE(child<QLabel>(&window, "nb_not_found")->text(), QStringLiteral("3"));
    // Paging is over after an import: "Suivants" alone stays off.
    QStringList afterImport = allCommands;
    afterImport.removeOne(QStringLiteral("bt_next"));
    QCOMPARE(enabledCommands(), afterImport);
}

void TestImportWindow::waitWindow() {
    Desk desk;
    FrmVemo window(desk.tmp.db());
    MessageRecorder messages;
    window.startUp();
    FrmPath* chooser = openChooser(window);
    clickFile(chooser, QStringLiteral("jour_court.txt"));
    QStringList seen;
    QTimer::singleShot(0, &window, [&] {
        auto* wait = window.findChild<QWidget*>(QStringLiteral("frm_wait_maj"));
        QVERIFY(wait);
        seen << wait->windowTitle() << child<QLabel>(wait, "Label1")->text()
             << child<QLabel>(wait, "Label3")->text() << child<QLabel>(wait, "Label2")->text();
        QVERIFY(!(wait->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(child<QLineEdit>(wait, "copié")->isReadOnly());
    });
    clickOk(chooser);
    QCOMPARE(seen, (QStringList{"Copie des tables", "Copie Vemo j --> Vemo j-1",
                                QStringLiteral("Mise à jour Vemo-j"), "Patientez..."}));
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("frm_wait_maj")));
}

QTEST_MAIN(TestImportWindow)
#include "test_import_window.moc"
