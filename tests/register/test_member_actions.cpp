#include "register/member_actions.h"
#include "register/name_key.h"
#include "store/database.h"
#include "store/member_register.h"
#include "store/store_error.h"
#include "support/test_db.h"

#include <QtTest>

using namespace vemo;

class TestMemberActions : public QObject {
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
    void registrationRules_data();
    void registrationRules();
    void proposedNumber_data();
    void proposedNumber();
    void namesNotFoundToday_data();
    void namesNotFoundToday();
};

namespace {

// Rows written through bound parameters: one line a row, cells split on '|', ?1 to ?n.
void insertRows(test::TempDatabase& tmp, const QString& sql, const QString& rows) {
    for (const QString& row : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        Statement insert = tmp.db().prepare(sql);
        const QStringList cells = row.split(QLatin1Char('|'));
        for (int i = 0; i < cells.size(); ++i)
            insert.bind(i + 1, cells.at(i));
        insert.run();
    }
}

void insertRegister(test::TempDatabase& tmp, const QString& rows) {
    insertRows(tmp,
               QStringLiteral(
                   "INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES (?1, ?2, ?3)"),
               rows);
}

// Today's ranking from "pos|plieur|qv-ref" rows.
void insertToday(test::TempDatabase& tmp, const QString& rows) {
    insertRows(tmp,
               QStringLiteral("INSERT INTO vemo_jour (pos, plieur, folding, points, WU, "
                              "\"qv-ref\") VALUES (?1, ?2, 1000 + ?1, '10', '1', ?3)"),
               rows);
}

// Today's ranking as "plieur|qv-ref" rows in storage order.
QString todayRefs(test::TempDatabase& tmp) {
    Statement select =
        tmp.db().prepare(QStringLiteral("SELECT plieur, \"qv-ref\" FROM vemo_jour ORDER BY rowid"));
    QStringList rows;
    while (select.step())
        rows << select.text(0) + QLatin1Char('|') + select.text(1);
    return rows.join(QLatin1Char('\n'));
}

QString allRows(test::TempDatabase& tmp) {
    return tmp.dump(QStringLiteral("plieurs")) + QStringLiteral("\n==\n") +
           tmp.dump(QStringLiteral("actifs")) + QStringLiteral("\n==\n") +
           tmp.dump(QStringLiteral("missing")) + QStringLiteral("\n==\n") + todayRefs(tmp);
}

} // namespace

void TestMemberActions::registerNumber_data() {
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

void TestMemberActions::registerNumber() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<qint32> number = parseRegisterNumber(text);
    QCOMPARE(number.has_value(), valid);
    if (valid)
        QCOMPARE(*number, value);
}

void TestMemberActions::missingNamesLeaveTheDummyOut_data() {
    QTest::addColumn<int>("names");
    QTest::newRow("dummy only") << 0;
    QTest::newRow("two names") << 2;
}

void TestMemberActions::missingNamesLeaveTheDummyOut() {
    QFETCH(int, names);
    test::TempDatabase tmp;
    for (int i = 0; i < names; ++i)
        tmp.exec(QStringLiteral("INSERT INTO missing (plieur, folding) VALUES ('M%1', %1)").arg(i));
    QCOMPARE(countMissingNames(tmp.db()), qint64(names));
}

void TestMemberActions::registrationStoresTheNameKey() {
    test::TempDatabase tmp;
    const QString name = QStringLiteral("Zoé l'\"ancien\"");
    const RegistrationResult result = registerMember(tmp.db(), NewMember{31, name, std::nullopt});
    QCOMPARE(int(result.outcome), int(RegistrationResult::Outcome::Registered));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")),
             QStringLiteral("31|") + name + QLatin1Char('|') + calcul_ascii(name));
    // What the daily import asks the register for each name of the day's list.
    MemberKeyLookup lookup(tmp.db());
    QCOMPARE(lookup.find(calcul_ascii(name)), std::optional<qint64>(31));
    QCOMPARE(tmp.dump(QStringLiteral("actifs")),
             QStringLiteral("31|") + name + QStringLiteral("|-1|-1"));
    QCOMPARE(result.members, qint64(1));
    QCOMPARE(result.activeMembers, qint64(1));
    QCOMPARE(result.missingNames, qint64(0));
}

void TestMemberActions::refusedResolvingWritesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inMissing");
    QTest::addColumn<int>("outcome");

    QTest::newRow("not in today's ranking")
        << "Ghost" << true << int(RegistrationResult::Outcome::NotInToday);
    QTest::newRow("no longer missing")
        << "P2" << false << int(RegistrationResult::Outcome::NotInMissing);
}

void TestMemberActions::refusedResolvingWritesNothing() {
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
    const RegistrationResult result = registerMember(tmp.db(), NewMember{4, name, name});
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")) + tmp.dump(QStringLiteral("missing")), before);
    QCOMPARE(tmp.count(QStringLiteral("plieurs")), qint64(0));
    QCOMPARE(tmp.count(QStringLiteral("actifs")), qint64(0));
}

void TestMemberActions::engineErrorRollsTheWholeRegistrationBack() {
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3);
    tmp.exec(QStringLiteral("INSERT INTO missing (plieur, folding) VALUES ('P2', 1002)"));
    tmp.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON actifs "
                            "BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
    const QString before =
        tmp.dump(QStringLiteral("vemo_jour")) + tmp.dump(QStringLiteral("missing"));
    QVERIFY_THROWS_EXCEPTION(StoreError, registerMember(tmp.db(), NewMember{4, QStringLiteral("P2"),
                                                                            QStringLiteral("P2")}));
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")) + tmp.dump(QStringLiteral("missing")), before);
    QCOMPARE(tmp.count(QStringLiteral("plieurs")), qint64(0));
}

void TestMemberActions::registrationRules_data() {
    QTest::addColumn<QString>("members");  // register before: numéro|plieur|plieur_ascii
    QTest::addColumn<QString>("missing");  // missing names besides the dummy row: plieur|folding
    QTest::addColumn<QString>("today");    // today's ranking: pos|plieur|qv-ref
    QTest::addColumn<QString>("typedKey"); // the number box as typed
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chosen"); // the missing name chosen in the window, or empty
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message"); // the refusal; empty when accepted
    // After an accepted registration (a refusal leaves every row as it was):
    QTest::addColumn<QString>("membersAfter");
    QTest::addColumn<QString>("activeAfter");
    QTest::addColumn<QString>("missingAfter");
    QTest::addColumn<QString>("todayAfter"); // plieur|qv-ref
    QTest::addColumn<QStringList>("resolved");
    QTest::addColumn<int>("rankingRows");
    QTest::addColumn<int>("missingRemoved");

    using O = RegistrationResult::Outcome;
    const QString none;
    const QString nfdZoe = QStringLiteral("Zoe\u0301");

    QTest::newRow("new member") << "5|Ann|65110110" << none << none << "9"
                                << "Bob" << none << int(O::Registered) << none
                                << "5|Ann|65110110\n9|Bob|6611198"
                                << "9|Bob|-1|-1"
                                << "dummy|0" << none << QStringList{} << 0 << 0;
    QTest::newRow("two stars told apart")
        << QStringLiteral("5|Bob★|661119800009733") << none << none << "9" << QStringLiteral("Bob☆")
        << none << int(O::Registered) << none
        << QStringLiteral("5|Bob★|661119800009733\n9|Bob☆|661119800009734")
        << QStringLiteral("9|Bob☆|-1|-1") << "dummy|0" << none << QStringList{} << 0 << 0;
    QTest::newRow("same name under another number")
        << "5|Bob|6611198" << none << none << "9"
        << "Bob" << none << int(O::NameKeyTaken)
        << "Le plieur Bob est déjà enregistré sous la clé 5 (Bob)." << none << none << none << none
        << QStringList{} << 0 << 0;
    QTest::newRow("decomposed spelling of a registered name")
        << QStringLiteral("5|Zoé|90111233") << none << none << "9" << nfdZoe << none
        << int(O::NameKeyTaken)
        << QStringLiteral("Le plieur Zoe\u0301 est déjà enregistré sous la clé 5 (Zoé).") << none
        << none << none << none << QStringList{} << 0 << 0;
    QTest::newRow("key filled in for another spelling")
        << "5|Robert|6611198" << none << none << "9"
        << "Bob" << none << int(O::NameKeyTaken)
        << "Le plieur Bob est déjà enregistré sous la clé 5 (Robert)." << none << none << none
        << none << QStringList{} << 0 << 0;
    QTest::newRow("number taken by another name")
        << "5|Ann|65110110" << none << none << " 5"
        << "Bob" << none << int(O::NumberTaken) << "La clé  5 existe déjà pour Ann." << none << none
        << none << none << QStringList{} << 0 << 0;
    QTest::newRow("number and name taken, name not missing")
        << "5|Bob|6611198" << none << "1|Bob|5"
        << "5"
        << "Bob" << none << int(O::NumberTaken) << "La clé 5 existe déjà pour Bob." << none << none
        << none << none << QStringList{} << 0 << 0;
    QTest::newRow("typed missing name resolved at once")
        << none << "P2|1002\nP3|1003"
        << "1|P1|11\n2|P2|???\n3|P3|???"
        << "12"
        << "P2" << none << int(O::Registered) << none << "12|P2|8050"
        << "12|P2|-1|-1"
        << "dummy|0\nP3|1003"
        << "P1|11\nP2|12\nP3|???" << QStringList{"P2"} << 1 << 1;
    QTest::newRow("decomposed missing spelling resolved at once")
        << none << nfdZoe + QStringLiteral("|1002") << QStringLiteral("1|") + nfdZoe + "|???"
        << "12" << QStringLiteral("Zoé") << none << int(O::Registered) << none
        << QStringLiteral("12|Zoé|90111233") << QStringLiteral("12|Zoé|-1|-1") << "dummy|0"
        << nfdZoe + QStringLiteral("|12") << QStringList{nfdZoe} << 1 << 1;
    QTest::newRow("chosen missing name twice in the list")
        << none << "P5|1005\nP5|1007"
        << "1|P5|???\n2|P1|11\n3|P5|???"
        << "12"
        << "P5"
        << "P5" << int(O::Registered) << none << "12|P5|8053"
        << "12|P5|-1|-1"
        << "dummy|0"
        << "P5|12\nP1|11\nP5|12" << QStringList{"P5"} << 2 << 2;
    QTest::newRow("chosen name attached to the member with that name")
        << "7|Dup|"
        << "Dup|1001"
        << "1|Dup|???\n2|P1|11"
        << "7"
        << "Dup"
        << "Dup" << int(O::Attached) << none << "7|Dup|68117112" << none << "dummy|0"
        << "Dup|7\nP1|11" << QStringList{"Dup"} << 1 << 1;
    QTest::newRow("typed missing name attached to the member with that name")
        << "7|Dup|"
        << "Dup|1001"
        << "1|Dup|???"
        << "7"
        << "Dup" << none << int(O::Attached) << none << "7|Dup|68117112" << none << "dummy|0"
        << "Dup|7" << QStringList{"Dup"} << 1 << 1;
    QTest::newRow("attached over an older key")
        << QStringLiteral("7|Bob★|661119863") << QStringLiteral("Bob★|1001")
        << QStringLiteral("1|Bob★|???") << "7" << QStringLiteral("Bob★") << none << int(O::Attached)
        << none << QStringLiteral("7|Bob★|661119800009733") << none << "dummy|0"
        << QStringLiteral("Bob★|7") << QStringList{QStringLiteral("Bob★")} << 1 << 1;
    QTest::newRow("attaching refused while another member has the key")
        << "7|Dup|\n8|Dupont|68117112"
        << "Dup|1001"
        << "1|Dup|???"
        << "7"
        << "Dup"
        << "Dup" << int(O::NameKeyTaken)
        << "Le plieur Dup est déjà enregistré sous la clé 8 (Dupont)." << none << none << none
        << none << QStringList{} << 0 << 0;
    QTest::newRow("chosen name not in today's ranking")
        << none << "Ghost|999"
        << "1|P1|11"
        << "7"
        << "Ghost"
        << "Ghost" << int(O::NotInToday)
        << "Folding Ghost non trouvé dans la liste des Vemo du jour." << none << none << none
        << none << QStringList{} << 0 << 0;
    QTest::newRow("chosen name no longer missing")
        << none << none << "1|P2|???"
        << "7"
        << "P2"
        << "P2" << int(O::NotInMissing) << "Erreur. P2 non trouvé." << none << none << none << none
        << QStringList{} << 0 << 0;
    QTest::newRow("the dummy row is no missing name")
        << none << none << none << "3"
        << "dummy" << none << int(O::Registered) << none << "3|dummy|100117109109121"
        << "3|dummy|-1|-1"
        << "dummy|0" << none << QStringList{} << 0 << 0;
}

void TestMemberActions::registrationRules() {
    QFETCH(QString, members);
    QFETCH(QString, missing);
    QFETCH(QString, today);
    QFETCH(QString, typedKey);
    QFETCH(QString, name);
    QFETCH(QString, chosen);
    QFETCH(int, outcome);
    QFETCH(QString, message);

    test::TempDatabase tmp;
    insertRegister(tmp, members);
    insertRows(tmp, QStringLiteral("INSERT INTO missing (plieur, folding) VALUES (?1, ?2)"),
               missing);
    insertToday(tmp, today);
    const QString before = allRows(tmp);

    const std::optional<qint32> number = parseRegisterNumber(typedKey);
    QVERIFY(number);
    const RegistrationResult result = registerMember(
        tmp.db(),
        NewMember{*number, name, chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen)});
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(registrationRefusal(result, typedKey, name), message);
    if (!message.isEmpty()) {
        QCOMPARE(allRows(tmp), before);
        return;
    }

    QFETCH(QString, membersAfter);
    QFETCH(QString, activeAfter);
    QFETCH(QString, missingAfter);
    QFETCH(QString, todayAfter);
    QFETCH(QStringList, resolved);
    QFETCH(int, rankingRows);
    QFETCH(int, missingRemoved);
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")), membersAfter);
    QCOMPARE(tmp.dump(QStringLiteral("actifs")), activeAfter);
    QCOMPARE(tmp.dump(QStringLiteral("missing")), missingAfter);
    QCOMPARE(todayRefs(tmp), todayAfter);
    QCOMPARE(result.resolvedNames, resolved);
    QCOMPARE(result.rankingRows, qint64(rankingRows));
    QCOMPARE(result.missingRemoved, qint64(missingRemoved));
    QCOMPARE(result.members, tmp.count(QStringLiteral("plieurs")));
    QCOMPARE(result.activeMembers, tmp.count(QStringLiteral("actifs")));
    QCOMPARE(result.missingNames, tmp.count(QStringLiteral("missing")) - 1);
    QCOMPARE(result.namesNotFound, qint64(todayAfter.count(QStringLiteral("|???"))));
    // What the next import asks the register for this name.
    QCOMPARE(MemberKeyLookup(tmp.db()).find(calcul_ascii(name)), std::optional<qint64>(*number));
}

void TestMemberActions::proposedNumber_data() {
    QTest::addColumn<QString>("numbers"); // the register's numbers in storage order
    QTest::addColumn<int>("proposed");

    QTest::newRow("empty register") << "" << 1;
    QTest::newRow("last stored plus one") << "3,9,4" << 5;
    QTest::newRow("last stored plus one taken") << "3,5,6,4" << 7;
    QTest::newRow("every number after the last taken") << "2147483647,2147483646" << 1;
    QTest::newRow("up to the largest") << "2147483646" << 2147483647;
    QTest::newRow("after the largest, 1 free") << "2147483647" << 1;
    QTest::newRow("after the largest, first gap") << "1,2,3,5,2147483647" << 4;
    QTest::newRow("after the largest, order of storage does not matter") << "3,1,2,2147483647" << 4;
    QTest::newRow("after the largest, 0 and negatives are no gap") << "-3,0,1,2147483647" << 2;
    QTest::newRow("after a number beyond 32 bits") << "1,3000000000" << 2;
    QTest::newRow("negative last") << "-5" << -4;
}

void TestMemberActions::proposedNumber() {
    QFETCH(QString, numbers);
    QFETCH(int, proposed);
    test::TempDatabase tmp;
    for (const QString& number : numbers.split(QLatin1Char(','), Qt::SkipEmptyParts))
        insertRegister(tmp, number + QStringLiteral("|F") + number + QStringLiteral("|"));
    QCOMPARE(proposedMemberNumber(tmp.db()), std::optional<qint32>(proposed));
}

void TestMemberActions::namesNotFoundToday_data() {
    QTest::addColumn<QString>("today");   // pos|plieur|qv-ref
    QTest::addColumn<QString>("missing"); // plieur|folding, besides the dummy row
    QTest::addColumn<int>("notFound");

    QTest::newRow("empty ranking") << ""
                                   << "" << 0;
    QTest::newRow("as the import left it") << "1|A|???\n2|B|12\n3|A|???"
                                           << "A|1001\nA|1003" << 2;
    // The grid shows the ranking's own qv-ref: a missing list that no longer matches it (here
    // a name resolved outside the program) does not count.
    QTest::newRow("missing list out of step") << "1|A|7\n2|B|???"
                                              << "A|1001\nB|1002\nC|1003" << 1;
    QTest::newRow("only the exact mark counts") << "1|A|??\n2|B| ???\n3|C|???"
                                                << "" << 1;
}

void TestMemberActions::namesNotFoundToday() {
    QFETCH(QString, today);
    QFETCH(QString, missing);
    QFETCH(int, notFound);
    test::TempDatabase tmp;
    insertToday(tmp, today);
    insertRows(tmp, QStringLiteral("INSERT INTO missing (plieur, folding) VALUES (?1, ?2)"),
               missing);
    QCOMPARE(countTodayNamesNotFound(tmp.db()), qint64(notFound));
}

QTEST_GUILESS_MAIN(TestMemberActions)
#include "test_member_actions.moc"
