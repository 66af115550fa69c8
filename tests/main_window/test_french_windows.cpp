#include "fetch/gui/frm_telechargement.h"
#include "grid/grid.h"
#include "history/gui/frm_historique.h"
#include "main_window/frm_vemo.h"
#include "progression/gui/frm_progression.h"
#include "register/gui/frm_plieurs.h"
#include "support/find_child.h"
#include "support/http_server.h"
#include "support/test_db.h"
#include "widgets/french_translations.h"
#include "widgets/message_box.h"

#include <QChartView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;
using test::child;

namespace {

// The widest values each grid column must show whole, as they are written on screen.
const QString kPos = QStringLiteral("9999999");
const QString kPoints = QStringLiteral("9\u202F999\u202F999\u202F999\u202F999");
const QString kWu = QStringLiteral("9\u202F999\u202F999\u202F999");

} // namespace

class TestFrenchWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void columnsHoldTheirWidestValue_data();
    void columnsHoldTheirWidestValue();
    void pointsShownInThrees_data();
    void pointsShownInThrees();
    void qtDialogsSpeakFrench();
    void captions();
    void emptyDay();
    void openWindowsShowTheNewDay();
    void windowPlaceKept();
    void downloadCountsKilobytesInThrees();

private:
    QTemporaryDir m_config;
};

void TestFrenchWindows::initTestCase() {
    // Window places go to a scratch directory, never the user's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestFrenchWindows::columnsHoldTheirWidestValue_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("widest");

    QTest::newRow("main, Pos") << "main"
                               << "grille_vemo_jour" << 0 << kPos;
    QTest::newRow("main, Folding") << "main"
                                   << "grille_vemo_hier" << 1 << kPos;
    QTest::newRow("main, Points") << "main"
                                  << "grille_vemo_jour" << 4 << kPoints;
    QTest::newRow("main, WU") << "main"
                              << "grille_vemo_hier" << 5 << kWu;
    QTest::newRow("progression, Pos") << "progression"
                                      << "grille_progression" << 0 << kPos;
    QTest::newRow("progression, Évol. new") << "progression"
                                            << "grille_progression" << 1 << "nouveau";
    QTest::newRow("progression, Évol. fall") << "progression"
                                             << "grille_progression" << 1 << "-9999999";
    QTest::newRow("progression, Points") << "progression"
                                         << "grille_progression" << 4 << kPoints;
    QTest::newRow("progression, Gain") << "progression"
                                       << "grille_progression" << 5 << QLatin1Char('-') + kPoints;
    QTest::newRow("progression, WU") << "progression"
                                     << "grille_progression" << 6 << kWu;
    QTest::newRow("departed, Points") << "progression"
                                      << "grille_partis" << 2 << kPoints;
    QTest::newRow("history, Rang") << "history"
                                   << "grille_historique" << 0 << kPos;
    QTest::newRow("history, Points") << "history"
                                     << "grille_historique" << 3 << kPoints;
    QTest::newRow("history, Gain 30 j") << "history"
                                        << "grille_historique" << 6 << QLatin1Char('-') + kPoints;
    QTest::newRow("history, Évol. 7 j") << "history"
                                        << "grille_historique" << 8 << "-9999999";
    QTest::newRow("history, Premier jour") << "history"
                                           << "grille_historique" << 9 << "28/02/2024";
    QTest::newRow("radar, Jours pour rattraper") << "history"
                                                 << "grille_radar" << 3 << "jamais";
}

void TestFrenchWindows::columnsHoldTheirWidestValue() {
    QFETCH(QString, window);
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QString, widest);

    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo main(tmp.db()); // a first start: no path set
    main.startUp();
    QWidget* shown = &main;
    if (window == QLatin1String("progression")) {
        main.showProgression();
        shown = main.progressionWindow();
    }
    if (window == QLatin1String("history")) {
        main.showHistory();
        shown = main.historyWindow();
    }
    Grid* g = child<Grid>(shown, grid.toUtf8().constData());
    QVERIFY(g);
    const int needed = QFontMetrics(g->font()).horizontalAdvance(widest);
    QVERIFY2(g->columnWidth(column) >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(g->columnWidth(column)).arg(needed)));
    // The font asked for is the design family, with stand-ins of about its width behind it.
    QCOMPARE(g->font().families().value(0), QStringLiteral("MS Sans Serif"));
    QVERIFY(g->font().families().contains(QStringLiteral("Liberation Sans")));
    QVERIFY(g->font().families().contains(QStringLiteral("DejaVu Sans")));
}

void TestFrenchWindows::pointsShownInThrees_data() {
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("wu");
    QTest::addColumn<QString>("shownPoints");
    QTest::addColumn<QString>("shownWu");

    QTest::newRow("bare digits") << "4875120"
                                 << "3927" << QStringLiteral("4\u202F875\u202F120")
                                 << QStringLiteral("3\u202F927");
    QTest::newRow("english commas")
        << "1,234,567"
        << "12,345" << QStringLiteral("1\u202F234\u202F567") << QStringLiteral("12\u202F345");
    QTest::newRow("not a number") << "n/a"
                                  << "12.5"
                                  << "n/a"
                                  << "12.5";
}

void TestFrenchWindows::pointsShownInThrees() {
    QFETCH(QString, points);
    QFETCH(QString, wu);
    QFETCH(QString, shownPoints);
    QFETCH(QString, shownWu);

    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    for (const char* table : {"vemo_jour", "vemo_hier"})
        tmp.exec(QStringLiteral("INSERT INTO %1 (pos, plieur, folding, points, WU, \"qv-ref\") "
                                "VALUES (1, 'Alpha', 1, '%2', '%3', '1')")
                     .arg(QLatin1String(table), points, wu));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    for (const char* name : {"grille_vemo_jour", "grille_vemo_hier"}) {
        Grid* grid = child<Grid>(&main, name);
        QVERIFY(grid);
        QCOMPARE(grid->shownTextAt(1, 4), shownPoints);
        QCOMPARE(grid->shownTextAt(1, 5), shownWu);
        QCOMPARE(grid->textAt(1, 4), points); // the stored text itself is kept
    }
}

void TestFrenchWindows::qtDialogsSpeakFrench() {
    QVERIFY(installQtFrench());
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')),
             QStringLiteral("Oui"));
    // The menu of every text box.
    QLineEdit box;
    box.setText(QStringLiteral("texte"));
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList entries;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(entries, (QStringList{"Annuler", "Rétablir", "Couper", "Copier", "Coller", "Supprimer",
                                   "Tout sélectionner"}));
    // The file dialog Qt draws itself (the one a desktop without its own shows).
    QFileDialog dialog(nullptr, QStringLiteral("Enregistrer"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList labels;
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        labels << child<QLabel>(&dialog, name)->text().remove(QLatin1Char('&'));
    const auto* dialogButtons = child<QDialogButtonBox>(&dialog, "buttonBox");
    for (const QAbstractButton* button : dialogButtons->buttons())
        labels << button->text().remove(QLatin1Char('&'));
    QCOMPARE(labels, (QStringList{"Voir dans :", "Nom de fichier :", "Fichiers de type :",
                                  "Enregistrer", "Annuler"}));
}

void TestFrenchWindows::captions() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showMembers();
    main.showProgression();
    main.showHistory();
    QCOMPARE(main.windowTitle(), QStringLiteral("Folding@Home - Données de Vemo - V1.1"));
    QCOMPARE(main.membersWindow()->windowTitle(), QStringLiteral("Gestion des plieurs - V1.1"));
    QCOMPARE(main.progressionWindow()->windowTitle(), QStringLiteral("Progression du jour - V1.1"));
    QCOMPARE(main.historyWindow()->windowTitle(), QStringLiteral("Historique - V1.1"));
    // No application display name: the window system adds nothing to the captions.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QVERIFY(main.windowHandle());
    QCOMPARE(main.windowHandle()->title(), QStringLiteral("Folding@Home - Données de Vemo - V1.1"));
}

void TestFrenchWindows::emptyDay() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    QCOMPARE(child<QLabel>(&main, "lbl_date_jour")->text(), QStringLiteral("aucun classement"));
    QCOMPARE(child<QLabel>(&main, "lbl_date_hier")->text(), QStringLiteral("aucun classement"));

    main.showProgression();
    QWidget* progression = main.progressionWindow();
    QVERIFY(progression);
    progression->show();
    auto* sentence = child<QLabel>(progression, "lbl_aucun_gain");
    QVERIFY(sentence);
    QVERIFY(sentence->isVisible());
    QCOMPARE(sentence->text(), QStringLiteral("aucun gain à afficher"));
    QVERIFY(!child<QChartView>(progression, "chart_gains")->isVisible());
}

void TestFrenchWindows::openWindowsShowTheNewDay() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3, QStringLiteral("J"));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showProgression();
    main.showMembers();
    Grid* progression = child<Grid>(main.progressionWindow(), "grille_progression");
    Grid* missing = child<Grid>(main.membersWindow(), "grille_missing");
    QVERIFY(progression && missing);
    QCOMPARE(progression->rows(), 1 + 3);

    // What an import leaves: a new day of five members, two names not in the register.
    tmp.exec(QStringLiteral("DELETE FROM vemo_hier; INSERT INTO vemo_hier SELECT * FROM vemo_jour;"
                            "DELETE FROM vemo_jour; DELETE FROM missing WHERE rowid > 1;"
                            "INSERT INTO missing (plieur, folding) VALUES ('Nouveau1', 11), "
                            "('Nouveau2', 12)"));
    tmp.fillRanking(QStringLiteral("vemo_jour"), 5, QStringLiteral("J"));
    main.reloadAfterImport();

    QCOMPARE(progression->rows(), 1 + 5);
    QCOMPARE(child<QLabel>(main.progressionWindow(), "nb_nouveaux")->text(), QStringLiteral("2"));
    QStringList names{missing->textAt(1, 1), missing->textAt(2, 1)};
    names.sort();
    QCOMPARE(names, (QStringList{"Nouveau1", "Nouveau2"}));
    QCOMPARE(missing->textAt(0, 1), QStringLiteral("Plieur"));
}

void TestFrenchWindows::windowPlaceKept() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    QRect placed;
    // The screen is smaller than the window: the place must fit on it to come back as is.
    {
        FrmVemo main(tmp.db());
        main.startUp();
        // Opens at its design size, wider only as the grids' widest values need.
        QVERIFY2(main.width() >= 1173 && main.width() <= 1280,
                 qPrintable(QString::number(main.width())));
        // The design height, and the status line that names the base below it.
        QVERIFY2(main.height() >= 726 && main.height() <= 726 + 40,
                 qPrintable(QString::number(main.height())));
        main.setGeometry(QRect(40, 30, 1000, 560));
        placed = main.frameGeometry();
        main.close();
    }
    FrmVemo again(tmp.db());
    again.startUp();
    QCOMPARE(again.frameGeometry(), placed);
}

void TestFrenchWindows::downloadCountsKilobytesInThrees() {
    // A summary of 3 MiB whose connection closes after 2 MiB: the dialog keeps how far it got.
    QTemporaryDir cache;
    test::HttpServer server;
    test::HttpAnswer cut{200, QByteArray(3 * 1024 * 1024, 'x')};
    cut.cutAt = 2 * 1024 * 1024;
    server.answer("/daily_user_summary.txt.bz2", cut);
    FetchOptions options;
    options.cacheDir = cache.path();
    options.attempts = 1;
    FrmTelechargement dialog({{server.url("/daily_user_summary.txt.bz2"), {}, SummaryKind::Users}},
                             options, nullptr);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(child<QLabel>(&dialog, "lbl_octets")->text(),
             QStringLiteral("2\u202F048 Ko sur 3\u202F072 Ko"));
    QCOMPARE(child<QProgressBar>(&dialog, "barre_octets")->value(), 666);
}

QTEST_MAIN(TestFrenchWindows)
#include "test_french_windows.moc"
