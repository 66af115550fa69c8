/*
 * Runs the store library against real SQLite files and checks the results with Qt Test. Most tests
 * build a temporary base, write through the store's functions or raw SQL, and compare what the
 * functions return with a dump, a count or a plain query. A slot ending in _data fills a table of
 * cases, and the slot of the same name then runs once per row, picking up its values with QFETCH
 * by column name and type. Tests share no state: those that need a base create their own, so they
 * can run alone or in any order. The open tests work on files in a temporary directory instead,
 * because there Database::open itself is under test.
 */
#include "store/active_members.h"
#include "store/database.h"
#include "store/day_dates.h"
#include "store/member_register.h"
#include "store/missing_names.h"
#include "store/open_failure.h"
#include "store/rankings_store.h"
#include "store/row_batches.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "support/test_db.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>
#include <sqlite3.h>

using namespace vemo;

namespace {

// Keeps the order of the rows, so comparing the list checks the sort order as well as the names.
QStringList plieurs(const std::vector<RankingRow>& rows) {
    QStringList names;
    for (const RankingRow& row : rows)
        names << row.plieur;
    return names;
}

// Creates the file or truncates it, so an empty array still leaves a file of zero bytes, which the
// "empty file" case relies on. The QFile closes when it goes out of scope, before the caller opens
// the path again. QVERIFY returns from this helper only, so after a failure the calling test
// carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Two slots, pageSizeFrom and clearMissingNames, bear the name of the function they test. Inside
// the class the plain name finds the slot, which is why those calls are written with vemo:: in
// front.
class TestStore : public QObject {
    Q_OBJECT
private slots:
    void deliveredRows();
    void settingsRoundTrip();
    void pageSizeFrom_data();
    void pageSizeFrom();
    void clearMissingNames_data();
    void clearMissingNames();
    void lastStoredMemberNumberIsTheLastAdded();
    void columnNamesIgnoreLetterCase();
    void emptyTablesGiveEmptyResults();
    void keyTableFindsAsTheQueryDoes_data();
    void keyTableFindsAsTheQueryDoes();
    void keyTableHoldsManyFormerNames();
    void rollOverByPosition_data();
    void rollOverByPosition();
    void memberChangesAsTheQueryCounts_data();
    void memberChangesAsTheQueryCounts();
    void refusedRowNamesItsLine_data();
    void refusedRowNamesItsLine();
    void rankingOrders();
    void rollOverAndRollback();
    void openFailures_data();
    void openFailures();
    void columnsAtOpen_data();
    void columnsAtOpen();
    void doubleQuotesNameColumnsOnly_data();
    void doubleQuotesNameColumnsOnly();
};

// Pins the rows a fresh base starts with, which other tests build on: one settings row, one row in
// each date table, the dummy row in missing, and nothing in the ranking and member tables.
void TestStore::deliveredRows() {
    test::TempDatabase tmp;
    QCOMPARE(tmp.dump(QStringLiteral("parms")), QStringLiteral("null|100.0||0|||7|2||14"));
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), QString(QStringLiteral("")));
    // The dump above is an empty string, so it is this count that shows a row is there, holding an
    // empty value.
    QCOMPARE(tmp.count(QStringLiteral("date-vemo-j")), 1);
    QCOMPARE(tmp.count(QStringLiteral("date-vemo-j-1")), 1);
    QCOMPARE(tmp.dump(QStringLiteral("missing")), QStringLiteral("dummy|0"));
    for (const char* table : {"vemo_jour", "vemo_hier", "plieurs", "actifs"})
        QCOMPARE(tmp.count(QString::fromUtf8(table)), 0);
}

// The path has leading blanks, a trailing blank and backslashes, so trimming or escaping on the
// way in or out would show. The settings are read after reopen(), and the final count shows that
// writing replaced the delivered row and did not add a second one.
void TestStore::settingsRoundTrip() {
    test::TempDatabase tmp;
    writeSettings(tmp.db(), QStringLiteral("  D:\\Vemo jour\\ "), 25);
    tmp.reopen();
    const Settings settings = readSettings(tmp.db());
    QCOMPARE(settings.path, QStringLiteral("  D:\\Vemo jour\\ "));
    QCOMPARE(settings.nbRec, 25.0);
    QCOMPARE(tmp.count(QStringLiteral("parms")), 1);
}

// The rule is round to nearest, with an exact half going to the even neighbour: 2.5 gives 2 but
// 3.5 gives 4, and -2.5 gives -2. Values outside the int range stop at its ends, so 1e12 gives
// 2147483647, and NaN gives 0.
void TestStore::pageSizeFrom_data() {
    QTest::addColumn<double>("nbRec");
    QTest::addColumn<int>("pageSize");
    QTest::newRow("whole") << 100.0 << 100;
    QTest::newRow("below a half") << 12.4 << 12;
    QTest::newRow("half to even, down") << 2.5 << 2;
    QTest::newRow("half to even, up") << 3.5 << 4;
    // Zero and negative sizes pass through unchanged in sign, so code that uses the result as a
    // page size has to expect them.
    QTest::newRow("half to zero") << 0.5 << 0;
    QTest::newRow("negative half") << -2.5 << -2;
    QTest::newRow("negative") << -5.0 << -5;
    QTest::newRow("past 32 bits") << 1e12 << std::numeric_limits<int>::max();
    QTest::newRow("below 32 bits") << -1e12 << std::numeric_limits<int>::min();
    QTest::newRow("not a number") << std::nan("") << 0;
}

void TestStore::pageSizeFrom() {
    QFETCH(double, nbRec);
    QFETCH(int, pageSize);
    QCOMPARE(vemo::pageSizeFrom(nbRec), pageSize);
}

// Whatever the table held, clearing must leave exactly one row, dummy with 0. The cases vary where
// that row stands among the others, and whether it is there at all.
void TestStore::clearMissingNames_data() {
    QTest::addColumn<QStringList>("rows"); // in storage order
    QTest::addColumn<QString>("left");
    QTest::newRow("dummy first") << QStringList{"dummy", "Alpha", "dummy", "Beta"} << "dummy|0";
    // The comparison is case sensitive: "Dummy" is stored with 7 like any other name, and must
    // give way to the real dummy row.
    QTest::newRow("Dummy is a name") << QStringList{"Dummy", "Alpha"} << "dummy|0";
    QTest::newRow("dummy not first") << QStringList{"Alpha", "dummy"} << "dummy|0";
    QTest::newRow("empty table") << QStringList{} << "dummy|0";
}

void TestStore::clearMissingNames() {
    QFETCH(QStringList, rows);
    QFETCH(QString, left);
    test::TempDatabase tmp;
    // Takes out the delivered dummy row first, so the table holds the rows of the case and nothing
    // else, in the order given.
    tmp.exec(QStringLiteral("DELETE FROM missing"));
    MissingNameWriter writer(tmp.db());
    for (const QString& name : rows)
        writer.add(name, name == QLatin1String("dummy") ? 0 : 7);
    // The writer stores rows by batches, so finish() has to come before the clearing; a row still
    // waiting would not be in the table to be cleared.
    writer.finish();
    vemo::clearMissingNames(tmp.db());
    QCOMPARE(tmp.dump(QStringLiteral("missing")), left);
    // The dummy row is not a name: readMissingNames leaves it out, while countMissingRows counts
    // it, hence an empty list beside a count of 1.
    QVERIFY(readMissingNames(tmp.db()).empty());
    QCOMPARE(countMissingRows(tmp.db()), 1);
}

void TestStore::lastStoredMemberNumberIsTheLastAdded() {
    test::TempDatabase tmp;
    QVERIFY(!lastStoredMemberNumber(tmp.db()));
    // The order 5, 9, 7 tells the last added from the largest: a query for the maximum would
    // answer 9, where 7 is expected. It also differs from the sorted order 5, 7, 9 checked below.
    for (qint64 n : {5, 9, 7})
        addMember(tmp.db(), MemberRecord{n, QStringLiteral("F%1").arg(n), QString()});
    QCOMPARE(lastStoredMemberNumber(tmp.db()), std::optional<qint64>(7));
    QList<qint64> byNumber;
    for (const MemberRecord& member : readMembersByNumber(tmp.db()))
        byNumber << member.numero;
    QCOMPARE(byNumber, (QList<qint64>{5, 7, 9}));
    QCOMPARE(findMemberByNumber(tmp.db(), 9)->plieur, QStringLiteral("F9"));
}

void TestStore::columnNamesIgnoreLetterCase() {
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_jour"), 1);
    // The quotes are needed because of the hyphen: without them SQL would read qv minus ref.
    // Quoting does not make a column name case sensitive in SQLite, so both spellings must reach
    // the same column.
    Statement upper = tmp.db().prepare(QStringLiteral("SELECT \"QV-ref\", Plieur FROM vemo_jour"));
    Statement lower = tmp.db().prepare(QStringLiteral("SELECT \"qv-ref\", plieur FROM vemo_jour"));
    QVERIFY(upper.step() && lower.step());
    QCOMPARE(upper.text(0), QStringLiteral("???"));
    QCOMPARE(upper.text(0), lower.text(0));
    QCOMPARE(upper.text(1), lower.text(1));
    QCOMPARE(readRanking(tmp.db(), Day::Today, RankingOrder::Storage).front().qvRef,
             QStringLiteral("???"));
}

// Reading an empty table must give an empty list, zero, an empty string or no value, and must not
// throw. The calls before writeDayDate leave the tables as they are, so each one meets the same
// empty base.
void TestStore::emptyTablesGiveEmptyResults() {
    test::TempDatabase tmp;
    // A fresh base has one row here, so it is deleted to make readDayDate meet a table with no row
    // for today. Yesterday's table keeps its row, and both must read as an empty string.
    tmp.exec(QStringLiteral("DELETE FROM \"date-vemo-j\""));
    Database& db = tmp.db();
    for (Day day : {Day::Today, Day::Yesterday}) {
        QVERIFY(readRanking(db, day, RankingOrder::ByPos).empty());
        QVERIFY(readRanking(db, day, RankingOrder::Storage, 10, 5).empty());
        QCOMPARE(countRanking(db, day), 0);
        QCOMPARE(readDayDate(db, day), QString());
    }
    QVERIFY(readMembersByNumber(db).empty());
    QVERIFY(!findMemberByNumber(db, 1));
    QVERIFY(!MemberKeyLookup(db).find(QStringLiteral("656667")));
    QVERIFY(readActiveMembers(db, ActiveOrder::ByRef).empty());
    QVERIFY(!findActiveMember(db, 1));
    // The false result is how a caller learns that no member has this number.
    QVERIFY(!updateActiveFlags(db, 1, false, false));
    QVERIFY(readMissingNames(db).empty());
    writeDayDate(db, Day::Today, QStringLiteral("21/12/2026")); // adds the missing row
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), QStringLiteral("21/12/2026"));
}

// The same rows serve all cases. -1 stands for not found because 0 is a real answer, the one given
// for a member whose number is NULL.
void TestStore::keyTableFindsAsTheQueryDoes_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("number"); // -1: not found
    QTest::newRow("one member") << "6611198" << qint64(7);
    // Numbers 43 and 42 share this key and 43 was inserted first, so storage order decides, not
    // the smaller number.
    QTest::newRow("two members: the first stored") << "90111233" << qint64(43);
    QTest::newRow("a member without a number") << "979899" << qint64(0);
    // The empty key finds 9 and not 14, whose key is NULL: in SQL nothing equals NULL, and the
    // table in memory has to keep the two apart as well.
    QTest::newRow("an empty key, not a NULL one") << "" << qint64(9);
    QTest::newRow("stored as a number: text all the same") << "4950" << qint64(12);
    // SQLite holds a blob and a text to be different whatever their bytes, so the row with number
    // 13 must not be found by a text key.
    QTest::newRow("stored as a blob") << "5152" << qint64(-1);
    QTest::newRow("a key that only begins the same") << "661119" << qint64(-1);
    QTest::newRow("absent") << "1" << qint64(-1);
}

// Puts the same question to the table held in memory and to the lookup that queries the base. Both
// are held to one expected value, so a change to either that makes them disagree fails here.
void TestStore::keyTableFindsAsTheQueryDoes() {
    QFETCH(QString, key);
    QFETCH(qint64, number);
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral(
        "INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES "
        "(43, 'Zoé', '90111233'), (7, 'Bob', '6611198'), (42, 'Zoé bis', '90111233'), "
        "(NULL, 'abc', '979899'), (14, 'nul', NULL), (9, 'vide', ''), (12, '12', 4950), "
        "(13, 'blob', x'35313532')"));
    const MemberKeyTable table(tmp.db());
    MemberKeyLookup lookup(tmp.db());
    const std::optional<qint64> expected =
        number < 0 ? std::nullopt : std::optional<qint64>(number);
    QCOMPARE(table.find(key), expected);
    QCOMPARE(lookup.find(key), expected);
}

// Names members had before a rename add to the register's count, past the table's first size;
// a present name wins over a former one, and of two former ones the first.
void TestStore::keyTableHoldsManyFormerNames() {
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral("INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES "
                            "(1, 'Un', '85110'), (2, 'Deux', '68101')"));
    // 300 rows share 250 keys: k0 to k249 come first with 1000 to 1249, then k0 to k49 come again
    // with 1250 to 1299. The first must win, so k0 gives 1000 and not 1250.
    for (int i = 0; i < 300; ++i)
        tmp.exec(QStringLiteral("INSERT INTO plieurs_noms (\"numéro\", plieur, plieur_ascii) "
                                "VALUES (%1, 'ancien', 'k%2')")
                     .arg(1000 + i)
                     .arg(i % 250));
    // A former name with the key of present member 1. The search for 85110 must still give 1, not
    // 9.
    tmp.exec(QStringLiteral("INSERT INTO plieurs_noms (\"numéro\", plieur, plieur_ascii) VALUES "
                            "(9, 'Un', '85110')"));
    const MemberKeyTable table(tmp.db());
    QCOMPARE(table.find(QStringLiteral("85110")), std::optional<qint64>(1));
    QCOMPARE(table.find(QStringLiteral("68101")), std::optional<qint64>(2));
    for (int i = 0; i < 250; ++i)
        QCOMPARE(table.find(QStringLiteral("k%1").arg(i)), std::optional<qint64>(1000 + i));
    // Keys stop at k249, so this search must end with no result even in a table that has grown.
    QCOMPARE(table.find(QStringLiteral("k250")), std::nullopt);
}

void TestStore::rankingOrders() {
    test::TempDatabase tmp;
    // The last argument stores the rows in reverse, from H5 down to H1. Without it position order
    // and storage order would be the same, and the two checks below could not tell them apart.
    tmp.fillRanking(QStringLiteral("vemo_hier"), 5, QStringLiteral("H"), true);
    QCOMPARE(plieurs(readRanking(tmp.db(), Day::Yesterday, RankingOrder::ByPos)),
             (QStringList{"H1", "H2", "H3", "H4", "H5"}));
    QCOMPARE(plieurs(readRanking(tmp.db(), Day::Yesterday, RankingOrder::Storage)),
             (QStringList{"H5", "H4", "H3", "H2", "H1"}));
    // The two numbers are the rows to skip and the most rows to return. Skipping 3 of 5 leaves H4
    // and H5, and asking for 10 simply gives the two that remain.
    QCOMPARE(plieurs(readRanking(tmp.db(), Day::Yesterday, RankingOrder::ByPos, 3, 10)),
             (QStringList{"H4", "H5"}));
    QCOMPARE(countRanking(tmp.db(), Day::Yesterday), 5);
}

// Today's rows, stored in the order given, as yesterday's: always in position order (NULL
// first, equal positions as stored), whether they were stored in that order or not.
void TestStore::rollOverByPosition_data() {
    // The expected order is SQLite's own: NULL before numbers, numbers before text. Cases already
    // in order and cases out of order are both needed, since the result must not depend on how the
    // rows were stored.
    QTest::addColumn<QString>("rows"); // (pos, plieur) in storage order
    QTest::addColumn<QString>("rolled");
    QTest::newRow("in order") << "(1, 'a'), (2, 'b'), (3, 'c')"
                              << "1|a;2|b;3|c";
    QTest::newRow("reversed") << "(3, 'c'), (2, 'b'), (1, 'a')"
                              << "1|a;2|b;3|c";
    QTest::newRow("equal positions keep their order") << "(1, 'x'), (1, 'y'), (2, 'z')"
                                                      << "1|x;1|y;2|z";
    QTest::newRow("a NULL position first") << "(NULL, 'n'), (1, 'a')"
                                           << "|n;1|a";
    QTest::newRow("a NULL position after") << "(1, 'a'), (NULL, 'n')"
                                           << "|n;1|a";
    QTest::newRow("a text position last") << "(1, 'a'), ('x', 't'), (2, 'b')"
                                          << "1|a;2|b;x|t";
    // First and last rows are in place here, so a check of the ends alone would take this table
    // for a sorted one.
    QTest::newRow("one row out of place") << "(1, 'a'), (3, 'c'), (2, 'b'), (4, 'd')"
                                          << "1|a;2|b;3|c;4|d";
    QTest::newRow("empty") << ""
                           << "";
}

void TestStore::rollOverByPosition() {
    QFETCH(QString, rows);
    QFETCH(QString, rolled);
    test::TempDatabase tmp;
    // VALUES with nothing after it is a syntax error, so the empty case leaves the table as it was
    // created.
    if (!rows.isEmpty())
        tmp.exec(QStringLiteral("INSERT INTO vemo_jour (pos, plieur) VALUES ") + rows);
    Transaction transaction(tmp.db());
    rollOverRankings(tmp.db(), RankingOrder::ByPos);
    transaction.commit();
    QStringList stored;
    // Ordering by rowid shows the order in which the rows were written. Ordering by pos would sort
    // them again and hide a copy made in the wrong order. A NULL position reads as empty text,
    // hence "|n".
    Statement select =
        tmp.db().prepare(QStringLiteral("SELECT pos, plieur FROM vemo_hier ORDER BY rowid"));
    while (select.step())
        stored << select.text(0) + QLatin1Char('|') + select.text(1);
    QCOMPARE(stored.join(QLatin1Char(';')), rolled);
    // Its indexes stand, whole, whichever way it was copied.
    Statement indexes = tmp.db().prepare(QStringLiteral(
        "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'index' "
        "AND tbl_name = 'vemo_hier' ORDER BY name)"));
    QVERIFY(indexes.step());
    QCOMPARE(indexes.text(0), QStringLiteral("idx_plieur_hier,idx_pos_hier"));
    // The integrity check also compares each index with the rows of its table, so an index that
    // exists by name but lacks the copied rows would fail here.
    Statement check = tmp.db().prepare(QStringLiteral("PRAGMA integrity_check"));
    QVERIFY(check.step());
    QCOMPARE(check.text(0), QStringLiteral("ok"));
}

// Arrivals and departures counted as this query counts them: names as written, a name given
// twice once, NULL no name, a blob never equal to a text.
void TestStore::memberChangesAsTheQueryCounts_data() {
    // Only the inputs are listed; the expected counts come from a query in the test. In "a name
    // given twice", x has arrived and z has left, so both counts are 1 although x and z each
    // appear twice.
    QTest::addColumn<QString>("today");     // SQL values
    QTest::addColumn<QString>("yesterday"); // SQL values
    QTest::newRow("the same names") << "'a', 'b'"
                                    << "'b', 'a'";
    QTest::newRow("one comes, one goes") << "'a', 'c'"
                                         << "'a', 'b'";
    QTest::newRow("letter case counts") << "'Alice'"
                                        << "'alice'";
    QTest::newRow("a name given twice") << "'x', 'x', 'y'"
                                        << "'y', 'z', 'z'";
    QTest::newRow("NULL is no name") << "NULL, 'a'"
                                     << "NULL";
    QTest::newRow("a blob is not the text") << "x'6162', 'ab'"
                                            << "'ab'";
    // An empty blob and a blob of one zero byte are different values, so one arrival and one
    // departure are expected. Code that stopped at a zero byte would take them for equal.
    QTest::newRow("blobs among themselves") << "x'6162', x'00'"
                                            << "x'6162', x''";
    QTest::newRow("empty text and prefixes") << "'', 'a', 'ab'"
                                             << "'abc', 'a'";
    // U+1F600 sorts before U+FFFD when compared by UTF-16 units, as QString does, but after it by
    // UTF-8 bytes. A comparison of two sorted lists that mixed these orders would pair names
    // wrongly. Two names arrive here and two leave.
    QTest::newRow("beyond the basic plane") << "'\U0001F600', '\uFFFD', 'é'"
                                            << "'\uFFFD', 'e', '\U0001F600\U0001F600'";
    QTest::newRow("yesterday empty") << "'a', 'a'"
                                     << "";
    QTest::newRow("both empty") << ""
                                << "";
}

void TestStore::memberChangesAsTheQueryCounts() {
    QFETCH(QString, today);
    QFETCH(QString, yesterday);
    test::TempDatabase tmp;
    const auto fill = [&tmp](const QString& table, const QString& values) {
        // The values are cut at a comma followed by a blank, so no name in the cases may contain
        // that pair. Skipping empty parts makes an empty string mean no row at all.
        for (const QString& value : values.split(QStringLiteral(", "), Qt::SkipEmptyParts))
            tmp.exec(QStringLiteral("INSERT INTO %1 (plieur) VALUES (%2)").arg(table, value));
    };
    fill(QStringLiteral("vemo_jour"), today);
    fill(QStringLiteral("vemo_hier"), yesterday);
    // Gives the reference count: distinct names of one table that the other does not have. A NULL
    // name passes NOT EXISTS, as it equals nothing, but count(DISTINCT) then leaves it out.
    const auto onlyIn = [&tmp](const QString& table, const QString& other) {
        Statement count = tmp.db().prepare(
            QStringLiteral("SELECT count(DISTINCT plieur) FROM %1 AS a WHERE NOT EXISTS "
                           "(SELECT 1 FROM %2 AS b WHERE b.plieur = a.plieur)")
                .arg(table, other));
        count.step();
        return count.int64(0);
    };
    const MemberChanges changes = countMemberChanges(tmp.db());
    QCOMPARE(changes.arrived, onlyIn(QStringLiteral("vemo_jour"), QStringLiteral("vemo_hier")));
    QCOMPARE(changes.left, onlyIn(QStringLiteral("vemo_hier"), QStringLiteral("vemo_jour")));
}

// Rows go in by batches: a row the engine refuses, inside a batch or among the last ones, is
// named by its own line, and the rows around it go back with the transaction.
void TestStore::refusedRowNamesItsLine_data() {
    // The refused row is given by its index from 0. The cases cover the first row, rows inside a
    // batch, and rows near or at the end, up to 39, the last of the 40.
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("refused"); // the row refused, from 0, out of 40
    QTest::newRow("today, inside a batch") << "vemo_jour" << 21;
    QTest::newRow("today, the first row") << "vemo_jour" << 0;
    QTest::newRow("today, among the last rows") << "vemo_jour" << 37;
    QTest::newRow("missing, inside a batch") << "missing" << 5;
    QTest::newRow("missing, among the last rows") << "missing" << 39;
}

void TestStore::refusedRowNamesItsLine() {
    QFETCH(QString, table);
    QFETCH(int, refused);
    test::TempDatabase tmp;
    // The trigger refuses a single name, such as P21, whatever the statement that brings it, so
    // the other rows of its batch are good. The text given to RAISE is the one the error must
    // carry.
    tmp.exec(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON %1 WHEN NEW.plieur = 'P%2' "
                            "BEGIN SELECT RAISE(ABORT, 'refus de test'); END")
                 .arg(table)
                 .arg(refused));
    const QString before = tmp.dump(table);
    qint64 line = -1;
    try {
        // Declared before the writers, so it is destroyed after them when the exception leaves the
        // block. As commit() was not reached, the rows already stored are taken back.
        Transaction transaction(tmp.db());
        TodayRankingWriter today(tmp.db());
        MissingNameWriter missing(tmp.db());
        for (int i = 0; i < 40; ++i) {
            const QString name = QStringLiteral("P%1").arg(i);
            // Only one of the writers receives rows, so finish() on the other must cope with
            // having nothing to store.
            if (table == QLatin1String("vemo_jour"))
                today.add(i + 1, name, 1, QStringLiteral("1"), QStringLiteral("1"),
                          QStringLiteral("???"), 100 + i);
            else
                missing.add(name, 1, 100 + i);
        }
        today.finish();
        missing.finish();
        transaction.commit();
    } catch (const RowRefused& error) {
        line = error.line();
        QCOMPARE(error.text(), QStringLiteral("refus de test"));
    }
    QCOMPARE(line, qint64(100 + refused));
    QCOMPARE(tmp.dump(table), before);
}

void TestStore::rollOverAndRollback() {
    test::TempDatabase tmp;
    // Stored in reverse, so the committed copy must come out as J3, J2, J1. This shows that
    // RankingOrder::Storage keeps the stored order and does not sort by position.
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3, QStringLiteral("J"), true);
    tmp.fillRanking(QStringLiteral("vemo_hier"), 2, QStringLiteral("H"));
    writeDayDate(tmp.db(), Day::Today, QStringLiteral("jour"));
    const QString before = tmp.dump(QStringLiteral("vemo_hier"));
    {
        Transaction transaction(tmp.db());
        rollOverRankings(tmp.db(), RankingOrder::Storage);
        // no commit: an action that fails here leaves everything as it was
    }
    QCOMPARE(tmp.dump(QStringLiteral("vemo_hier")), before);
    QCOMPARE(countRanking(tmp.db(), Day::Today), 3);

    // The same roll over, now committed: the three J rows replace the two H rows, today's ranking
    // is emptied, and today's date becomes yesterday's.
    Transaction transaction(tmp.db());
    rollOverRankings(tmp.db(), RankingOrder::Storage);
    transaction.commit();
    QCOMPARE(plieurs(readRanking(tmp.db(), Day::Yesterday, RankingOrder::Storage)),
             (QStringList{"J3", "J2", "J1"}));
    QCOMPARE(countRanking(tmp.db(), Day::Today), 0);
    QCOMPARE(readDayDate(tmp.db(), Day::Yesterday), QStringLiteral("jour"));
}

void TestStore::openFailures_data() {
    // An empty array already means a file of zero bytes, so the absence of a file needs a mark of
    // its own. When dropTable is set, content is not used.
    QTest::addColumn<QByteArray>("content"); // "-" for no file at all
    QTest::addColumn<QString>("dropTable");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("engine");

    QTest::newRow("missing file") << QByteArray("-") << ""
                                  << "Le fichier n'existe pas."
                                  << "Erreur 14 : unable to open database file";
    // SQLite by itself takes a file of zero bytes for a new, empty database. The error expected
    // here therefore depends on the store refusing such a file.
    QTest::newRow("empty file") << QByteArray() << ""
                                << "Le fichier est vide"
                                << "Erreur 26 : file is not a database";
    QTest::newRow("text file") << QByteArray(4096, 'x') << ""
                               << "pas une base de données valide"
                               << "Erreur 26 : file is not a database";
    QByteArray jet(2048, '\0');
    // Overwrites 15 bytes from offset 4 with a text of 15 characters, so the array keeps its
    // length of 2048 bytes.
    jet.replace(4, 15, "Standard Jet DB");
    QTest::newRow("Access file") << jet << ""
                                 << "Microsoft Access / Jet"
                                 << "Erreur 26 : file is not a database";
    QTest::newRow("missing table") << QByteArray() << "actifs"
                                   << "Une table manque"
                                   << "Erreur 1 : no such table: actifs";
}

void TestStore::openFailures() {
    QFETCH(QByteArray, content);
    QFETCH(QString, dropTable);
    QFETCH(QString, reason);
    QFETCH(QString, engine);

    QTemporaryDir dir;
    // The same .mdb name is used for every case, and for valid bases in columnsAtOpen, so the
    // reason given cannot rest on the extension.
    const QString path = dir.filePath(QStringLiteral("vemo - base.mdb"));
    if (!dropTable.isEmpty()) {
        Database::createFresh(path);
        Database::open(path)->exec(QStringLiteral("DROP TABLE %1").arg(dropTable));
    } else if (content != "-") {
        writeFile(path, content);
    }
    try {
        Database::open(path);
        QFAIL("the file was opened");
    } catch (const StoreError& error) {
        // Three parts are looked for separately: the path, the reason in French and the engine's
        // own error. The wording around them can change without breaking this test.
        const QString message = describeOpenFailure(path, error);
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(message.contains(engine), qPrintable(message));
    }
    if (content != "-" || !dropTable.isEmpty())
        QVERIFY(QFile::exists(path)); // nothing removed or rewritten
}

// change is run on a fresh base; column is the missing one ("table.column"), or empty when
// the base must open.
void TestStore::columnsAtOpen_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("column");
    QTest::newRow("qv-ref dropped") << "ALTER TABLE vemo_jour DROP COLUMN \"qv-ref\""
                                    << "vemo_jour.qv-ref";
    QTest::newRow("numéro renamed") << "ALTER TABLE plieurs RENAME COLUMN \"numéro\" TO numero"
                                    << "plieurs.numéro";
    QTest::newRow("previous day's date dropped") << "ALTER TABLE vemo_hier DROP COLUMN date"
                                                 << "vemo_hier.date";
    QTest::newRow("day date renamed") << "ALTER TABLE \"date-vemo-j-1\" RENAME COLUMN date TO jour"
                                      << "date-vemo-j-1.date";
    QTest::newRow("name key renamed") << "ALTER TABLE plieurs RENAME COLUMN plieur_ascii TO cle"
                                      << "plieurs.plieur_ascii";
    QTest::newRow("week flag renamed") << "ALTER TABLE actifs RENAME COLUMN semaine TO week"
                                       << "actifs.semaine";
    QTest::newRow("missing number dropped") << "ALTER TABLE missing DROP COLUMN folding"
                                            << "missing.folding";
    QTest::newRow("page size dropped") << "ALTER TABLE parms DROP COLUMN nb_rec"
                                       << "parms.nb_rec";
    // Two statements in one string, which sqlite3_exec runs in turn. Names that differ only in
    // letter case are the same column to SQLite, so the base must open.
    QTest::newRow("other letter case") << "ALTER TABLE vemo_jour RENAME COLUMN \"qv-ref\" TO "
                                          "\"QV-REF\"; ALTER TABLE parms RENAME COLUMN path TO "
                                          "PATH"
                                       << "";
    QTest::newRow("a column the program does not read")
        << "ALTER TABLE parms ADD COLUMN couleur TEXT"
        << "";
    // Dropping the table drops its indexes too, and they are not created again. The base must open
    // all the same, as long as the columns are there in some order.
    QTest::newRow("columns in another order")
        << "DROP TABLE vemo_hier; CREATE TABLE vemo_hier (date TEXT, \"qv-ref\" TEXT, WU TEXT, "
           "points TEXT, folding INTEGER, plieur TEXT, pos INTEGER)"
        << "";
}

void TestStore::columnsAtOpen() {
    QFETCH(QString, change);
    QFETCH(QString, column);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vemo - base.mdb"));
    Database::createFresh(path);
    {
        // The change goes through the SQLite library directly, without the store's own checks. The
        // block closes the handle before the file is read, so the bytes kept below include the
        // change.
        sqlite3* handle = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
        const int rc = sqlite3_exec(handle, change.toUtf8().constData(), nullptr, nullptr, nullptr);
        // The message belongs to the handle, so it is copied before closing. The check comes after
        // closing because a failed QVERIFY2 returns from the test at once.
        const QString error = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_close(handle);
        QVERIFY2(rc == SQLITE_OK, qPrintable(error));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    try {
        Database::open(path);
        // Reached only if open succeeded, which is right just for the cases with no column named.
        // The catch below holds the opposite check, so either outcome is tested.
        QVERIFY2(column.isEmpty(), "the base was opened");
    } catch (const StoreError& error) {
        QVERIFY2(!column.isEmpty(), qPrintable(error.describe()));
        // The dot separates table from column: "date-vemo-j-1.date" gives "date-vemo-j-1" and
        // "date". A table name containing a dot would be cut in the wrong place.
        const QString table = column.section(QLatin1Char('.'), 0, 0);
        const QString name = column.section(QLatin1Char('.'), 1);
        // The whole message is compared here, not parts of it. The four values go in with a single
        // arg() call, so a percent sign in the path is not taken for another place to fill.
        QCOMPARE(describeOpenFailure(path, error),
                 QStringLiteral("Impossible d'ouvrir la base de données\n%1\n\n"
                                "La colonne « %2 » manque dans la table « %3 ».\n"
                                "Erreur 1 : no such column: %4")
                     .arg(path, name, table, column));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before); // nothing changed
}

// A double-quoted word that names no column is an error, never the text between the quotes.
void TestStore::doubleQuotesNameColumnsOnly_data() {
    // SQLite can be built or set to read an unknown double-quoted name as a string. A mistyped
    // column would then give constant text with no error, and these cases require that reading to
    // be off for queries and for index definitions.
    QTest::addColumn<QString>("sql");
    QTest::newRow("in a query") << "SELECT \"qv-ref\" FROM parms";
    QTest::newRow("in a condition") << "SELECT path FROM parms WHERE path = \"null\"";
    QTest::newRow("in an index") << "CREATE INDEX idx_nothing ON parms(\"nothing\")";
}

void TestStore::doubleQuotesNameColumnsOnly() {
    QFETCH(QString, sql);
    test::TempDatabase tmp;
    try {
        // Preparing and running are both inside the try, so the test holds whichever of the two
        // reports the error.
        Statement statement = tmp.db().prepare(sql);
        statement.run();
        QFAIL("the statement ran");
    } catch (const StoreError& error) {
        // Only the beginning is compared, since the engine's text goes on with the name of the
        // column.
        QVERIFY2(error.text().startsWith(QLatin1String("no such column")),
                 qPrintable(error.text()));
    }
}

// The Q_OBJECT class is defined in a source file, not a header, so the code moc generates for it
// has to be included below, after the class. Without that include the program would not link.
QTEST_MAIN(TestStore)
#include "test_store.moc"
