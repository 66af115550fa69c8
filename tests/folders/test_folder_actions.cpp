#include "folders/folder_actions.h"
#include "import/name_key.h"
#include "store/folder_register.h"
#include "store/store_error.h"
#include "support/test_db.h"

#include <QtTest>

using namespace vemo;

class TestFolderActions : public QObject {
    Q_OBJECT
private slots:
    void registerNumber_data();
    void registerNumber();
    void missingNamesLeaveTheDummyOut_data();
    void missingNamesLeaveTheDummyOut();
    void registrationStoresTheNameKey();
    void refusedResolvingWritesNothing_data();
    void refusedResolvingWritesNothing();
    void engineErrorRollsTheWholeRegistrationBack();
};

void TestFolderActions::registerNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "12" << true << 12;
    QTest::newRow("leading blank") << " 12" << true << 12;
    QTest::newRow("blanks around") << "  12  " << true << 12;
    QTest::newRow("tab around") << "\t7\t" << true << 7;
    QTest::newRow("plus sign") << "+5" << true << 5;
    QTest::newRow("minus sign") << "-5" << true << -5;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("one past largest") << "2147483648" << false << 0;
    QTest::newRow("one past smallest") << "-2147483649" << false << 0;
    QTest::newRow("far too big") << "99999999999999999999999" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("decimal comma") << "1,5" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("whole with point") << "1.0" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    QTest::newRow("trailing letters") << "12abc" << false << 0;
    QTest::newRow("sql text") << "1 OR 1=1" << false << 0;
    QTest::newRow("blank inside") << "1 2" << false << 0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0;
    QTest::newRow("currency") << "12€" << false << 0;
    QTest::newRow("two signs") << "+-1" << false << 0;
    QTest::newRow("other script digits") << "١٢" << false << 0;
}

void TestFolderActions::registerNumber() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<qint32> number = parseRegisterNumber(text);
    QCOMPARE(number.has_value(), valid);
    if (valid)
        QCOMPARE(*number, value);
}

void TestFolderActions::missingNamesLeaveTheDummyOut_data() {
    QTest::addColumn<int>("names");
    QTest::newRow("dummy only") << 0;
    QTest::newRow("two names") << 2;
}

void TestFolderActions::missingNamesLeaveTheDummyOut() {
    QFETCH(int, names);
    test::TempDatabase tmp;
    for (int i = 0; i < names; ++i)
        tmp.exec(QStringLiteral("INSERT INTO missing (plieur, folding) VALUES ('M%1', %1)").arg(i));
    QCOMPARE(countMissingNames(tmp.db()), qint64(names));
}

void TestFolderActions::registrationStoresTheNameKey() {
    test::TempDatabase tmp;
    const QString name = QStringLiteral("Zoé l'\"ancien\"");
    const RegistrationResult result = registerFolder(tmp.db(), NewFolder{31, name, std::nullopt});
    QCOMPARE(int(result.outcome), int(RegistrationResult::Outcome::Registered));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")),
             QStringLiteral("31|") + name + QLatin1Char('|') + calcul_ascii(name));
    // What the daily import asks the register for each name of the day's list.
    FolderKeyLookup lookup(tmp.db());
    QCOMPARE(lookup.find(calcul_ascii(name)), std::optional<qint64>(31));
    QCOMPARE(tmp.dump(QStringLiteral("actifs")),
             QStringLiteral("31|") + name + QStringLiteral("|-1|-1"));
    QCOMPARE(result.folders, qint64(1));
    QCOMPARE(result.activeFolders, qint64(1));
    QCOMPARE(result.missingNames, qint64(0));
}

void TestFolderActions::refusedResolvingWritesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inMissing");
    QTest::addColumn<int>("outcome");

    QTest::newRow("not in today's ranking")
        << "Ghost" << true << int(RegistrationResult::Outcome::NotInToday);
    QTest::newRow("no longer missing")
        << "P2" << false << int(RegistrationResult::Outcome::NotInMissing);
}

void TestFolderActions::refusedResolvingWritesNothing() {
    QFETCH(QString, name);
    QFETCH(bool, inMissing);
    QFETCH(int, outcome);

    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3);
    if (inMissing)
        tmp.exec(
            QStringLiteral("INSERT INTO missing (plieur, folding) VALUES ('%1', 5)").arg(name));
    const QString before =
        tmp.dump(QStringLiteral("vemo_jour")) + tmp.dump(QStringLiteral("missing"));
    const RegistrationResult result = registerFolder(tmp.db(), NewFolder{4, name, name});
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")) + tmp.dump(QStringLiteral("missing")), before);
    QCOMPARE(tmp.count(QStringLiteral("plieurs")), qint64(0));
    QCOMPARE(tmp.count(QStringLiteral("actifs")), qint64(0));
}

void TestFolderActions::engineErrorRollsTheWholeRegistrationBack() {
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3);
    tmp.exec(QStringLiteral("INSERT INTO missing (plieur, folding) VALUES ('P2', 1002)"));
    tmp.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON actifs "
                            "BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
    const QString before =
        tmp.dump(QStringLiteral("vemo_jour")) + tmp.dump(QStringLiteral("missing"));
    QVERIFY_THROWS_EXCEPTION(StoreError, registerFolder(tmp.db(), NewFolder{4, QStringLiteral("P2"),
                                                                            QStringLiteral("P2")}));
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")) + tmp.dump(QStringLiteral("missing")), before);
    QCOMPARE(tmp.count(QStringLiteral("plieurs")), qint64(0));
}

QTEST_GUILESS_MAIN(TestFolderActions)
#include "test_folder_actions.moc"
