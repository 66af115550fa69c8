// The main window's status line names the open base, below controls it must not cover.
#include "main_window/frm_vemo.h"
#include "store/database.h"
#include "support/test_db.h"
#include "widgets/message_box.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vemo;

class TestDatabaseLine : public QObject {
    Q_OBJECT
private slots:
    void namesTheOpenBase_data();
    void namesTheOpenBase();
    void coversNoControl();
};

void TestDatabaseLine::namesTheOpenBase_data() {
    QTest::addColumn<bool>("relative");
    QTest::newRow("absolute path") << false;
    // --db with a relative path: the line says where that is.
    QTest::newRow("relative path") << true;
}

void TestDatabaseLine::namesTheOpenBase() {
    QFETCH(bool, relative);
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 10);
    tmp.close();
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp.dir()));
    // The program opens the base and builds its window in the directory it was started from.
    std::unique_ptr<Database> db =
        Database::open(relative ? QStringLiteral("vemo - base.mdb") : tmp.path());
    MessageRecorder messages;
    FrmVemo window(*db);
    QVERIFY(QDir::setCurrent(previous));
    window.startUp();
    auto* line = window.findChild<QLabel*>(QStringLiteral("lbl_base"));
    QVERIFY(line);
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("Base : %1").arg(tmp.path()));
    QCOMPARE(window.windowTitle(), QStringLiteral("Folding@Home - Données de Vemo - V1.1"));
}

void TestDatabaseLine::coversNoControl() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 10);
    MessageRecorder messages;
    FrmVemo window(tmp.db());
    window.startUp();
    QWidget* central = window.centralWidget();
    for (const char* name : {"bt_maj", "bt_next", "nb_not_fo", "nb_not_found", "lbl_date_jour"}) {
        auto* control = central->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control, name);
        QVERIFY2(central->rect().contains(control->geometry()), name);
    }
}

QTEST_MAIN(TestDatabaseLine)
#include "test_database_line.moc"
