// Register keys written by older versions ('?' for every character outside Windows-1252, names
// not normalised) are recomputed when a database is opened for writing, by the window program
// and by the headless import alike.
#include "register/register_key_upgrade.h"
#include "store/store_error.h"
#include "support/test_db.h"
#include "support/vemo_process.h"
#include "widgets/message_box.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace vemo;

namespace {

// Register rows "numéro|plieur|plieur_ascii", one a line, through bound parameters.
void insertRegister(test::TempDatabase& tmp, const QString& rows) {
    for (const QString& row : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList cells = row.split(QLatin1Char('|'));
        Statement insert = tmp.db().prepare(QStringLiteral(
            "INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES (?1, ?2, ?3)"));
        insert.bind(1, cells.at(0)).bind(2, cells.at(1)).bind(3, cells.at(2)).run();
    }
}

QString keyOf(test::TempDatabase& tmp, qint64 numero) {
    Statement select =
        tmp.db().prepare(QStringLiteral("SELECT plieur_ascii FROM plieurs WHERE \"numéro\" = ?1"));
    select.bind(1, numero);
    return select.step() ? select.text(0) : QString();
}

} // namespace

class TestRegisterKeyUpgrade : public QObject {
    Q_OBJECT
private slots:
    void upgrade_data();
    void upgrade();
    void engineErrorLeavesTheRegisterAsItWas();
    void nothingToDoWritesNothing();
    void runsAgainWhileAStatementReads();
    void headlessImportFindsTheMember();
    void windowStartUpgrades();
};

void TestRegisterKeyUpgrade::upgrade_data() {
    QTest::addColumn<QString>("before"); // numéro|plieur|plieur_ascii
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("changed");

    QTest::newRow("star in the '?' form")
        << QStringLiteral("5|Bob★|661119863") << QStringLiteral("5|Bob★|661119800009733") << 1;
    QTest::newRow("two stars that shared a key")
        << QStringLiteral("5|Bob★|661119863\n6|Bob☆|661119863")
        << QStringLiteral("5|Bob★|661119800009733\n6|Bob☆|661119800009734") << 2;
    QTest::newRow("CJK name") << QStringLiteral("7|中文|6363")
                              << QStringLiteral("7|中文|0002001300025991") << 1;
    QTest::newRow("outside the BMP, '?' once per character")
        << QStringLiteral("8|a\U0001F600b|976398") << QStringLiteral("8|a\U0001F600b|970012851298")
        << 1;
    QTest::newRow("outside the BMP, '?' once per UTF-16 unit")
        << QStringLiteral("8|a\U0001F600b|97636398")
        << QStringLiteral("8|a\U0001F600b|970012851298") << 1;
    QTest::newRow("C1 control without a Windows-1252 code")
        << QStringLiteral("6|a\u0085b|976398") << QStringLiteral("6|a\u0085b|970000013398") << 1;
    QTest::newRow("decomposed name")
        << QStringLiteral("9|Zoe\u0301|9011110163") << QStringLiteral("9|Zoe\u0301|90111233") << 1;
    QTest::newRow("Windows-1252 names kept")
        << QStringLiteral("3|Zoé|90111233\n4|Bob|6611198\n5|Œuf|140117102")
        << QStringLiteral("3|Zoé|90111233\n4|Bob|6611198\n5|Œuf|140117102") << 0;
    QTest::newRow("key filled in for another spelling kept")
        << QStringLiteral("5|Bob★|6611198") << QStringLiteral("5|Bob★|6611198") << 0;
    QTest::newRow("no key kept") << QStringLiteral("5|Bob★|") << QStringLiteral("5|Bob★|") << 0;
    QTest::newRow("already upgraded") << QStringLiteral("5|Bob★|661119800009733")
                                      << QStringLiteral("5|Bob★|661119800009733") << 0;
    QTest::newRow("only the older rows change")
        << QStringLiteral("1|Ann|65110110\n2|Bob★|661119863\n3|Zoé|90111233")
        << QStringLiteral("1|Ann|65110110\n2|Bob★|661119800009733\n3|Zoé|90111233") << 1;
}

void TestRegisterKeyUpgrade::upgrade() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, changed);
    test::TempDatabase tmp;
    insertRegister(tmp, before);
    QCOMPARE(upgradeRegisterKeys(tmp.db()), qint64(changed));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")), after);
    // Once upgraded, a second opening finds nothing to do.
    QCOMPARE(upgradeRegisterKeys(tmp.db()), qint64(0));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")), after);
}

void TestRegisterKeyUpgrade::engineErrorLeavesTheRegisterAsItWas() {
    test::TempDatabase tmp;
    insertRegister(tmp, QStringLiteral("5|Bob★|661119863\n6|Bob☆|661119863"));
    tmp.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON plieurs WHEN old.\"numéro\" = 6 "
                       "BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
    const QString before = tmp.dump(QStringLiteral("plieurs"));
    QVERIFY_THROWS_EXCEPTION(StoreError, upgradeRegisterKeys(tmp.db()));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")), before);
}

void TestRegisterKeyUpgrade::nothingToDoWritesNothing() {
    // A register of current keys is only read: a base that refuses every write opens as well.
    test::TempDatabase tmp;
    insertRegister(tmp, QStringLiteral("1|Ann|65110110\n2|Bob★|661119800009733\n3|Zoé|90111233"));
    tmp.exec(QStringLiteral("PRAGMA query_only = ON"));
    QCOMPARE(upgradeRegisterKeys(tmp.db()), qint64(0));
}

void TestRegisterKeyUpgrade::runsAgainWhileAStatementReads() {
    test::TempDatabase tmp;
    insertRegister(tmp, QStringLiteral("1|Ann|65110110\n2|Bob★|661119863"));
    QCOMPARE(upgradeRegisterKeys(tmp.db()), qint64(1));
    tmp.exec(QStringLiteral("UPDATE plieurs SET plieur_ascii = '661119863' WHERE \"numéro\" = 2"));
    Statement reading = tmp.db().prepare(QStringLiteral("SELECT plieur FROM plieurs"));
    QVERIFY(reading.step());
    QCOMPARE(upgradeRegisterKeys(tmp.db()), qint64(1));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")),
             QStringLiteral("1|Ann|65110110\n2|Bob★|661119800009733"));
}

void TestRegisterKeyUpgrade::headlessImportFindsTheMember() {
    // The older key of "Bob★" is the key of "Bob?": before the upgrade, "Bob?" took its number.
    test::TempDatabase tmp;
    insertRegister(tmp, QStringLiteral("5|Bob★|661119863"));
    tmp.close();
    const QString file = QDir(tmp.dir()).filePath(QStringLiteral("jour.txt"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray("\xEF\xBB\xBF") +
                  QStringLiteral("FOLDING@HOME\r\n---\r\n1\t10\tBob?\t100\t5\r\n"
                                 "2\t11\tBob★\t90\t4\r\n\r\n: 21/12/2026\r\n")
                      .toUtf8());
    }
    const test::Run run =
        test::runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"), file});
    QCOMPARE(run.exitCode, 0);
    tmp.reopen();
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")), QStringLiteral("5|Bob★|661119800009733"));
    Statement select =
        tmp.db().prepare(QStringLiteral("SELECT plieur, \"qv-ref\" FROM vemo_jour ORDER BY rowid"));
    QStringList rows;
    while (select.step())
        rows << select.text(0) + QLatin1Char('|') + select.text(1);
    QCOMPARE(rows, (QStringList{"Bob?|???", QStringLiteral("Bob★|5")}));
    QCOMPARE(tmp.dump(QStringLiteral("missing")), QStringLiteral("dummy|0\nBob?|10"));
}

void TestRegisterKeyUpgrade::windowStartUpgrades() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    insertRegister(tmp, QStringLiteral("5|Bob★|661119863"));
    tmp.close();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(kMessagesToStderrVariable), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VEMO_EXECUTABLE), {QStringLiteral("--db"), tmp.path()});
    QVERIFY(program.waitForStarted());
    tmp.reopen();
    QTRY_COMPARE_WITH_TIMEOUT(keyOf(tmp, 5), QStringLiteral("661119800009733"), 60000);
    program.kill();
    QVERIFY(program.waitForFinished());
}

QTEST_GUILESS_MAIN(TestRegisterKeyUpgrade)
#include "test_register_key_upgrade.moc"
