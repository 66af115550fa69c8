// The upgrade of a database written before the history: what it adds, in one transaction,
// what it keeps, and how readers and the program cope with a database that was not upgraded.
#include "history/history_series.h"
#include "history/member_table.h"
#include "progression/progression.h"
#include "store/database.h"
#include "store/history_store.h"
#include "store/member_register.h"
#include "store/rankings_store.h"
#include "store/register_names.h"
#include "store/schema_upgrade.h"
#include "store/settings_store.h"
#include "store/store_error.h"
#include "support/old_database.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

using namespace vemo;

namespace {

// One line per row, cells joined by "|", in rowid order so that two dumps can be compared as text.
// NULL is spelled out to tell it from an empty text, and an empty table gives an empty string.
// Names go into the SQL as they are, since they cannot be bound.
QString dumpTable(Database& db, const QString& table, const QString& columns = "*") {
    Statement select =
        db.prepare(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(columns, table));
    QStringList rows;
    while (select.step()) {
        QStringList cells;
        for (int c = 0; c < select.columnCount(); ++c)
            cells << (select.isNull(c) ? QStringLiteral("NULL") : select.text(c));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// Every table and view with its columns (name, type, not null, default, key), and every
// index with its columns, in name order.
QString schemaShape(Database& db) {
    QStringList shape;
    // Leaves out SQLite's own objects, such as the automatic indexes. Sorting by name makes the
    // result independent of the order in which objects were created.
    Statement objects = db.prepare(QStringLiteral(
        "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (objects.step()) {
        const QString type = objects.text(0);
        const QString name = objects.text(1);
        // An index has no types, defaults or keys, so its query pads the row to the same five
        // columns and one format serves both. An index on plieur is described as "plieur  0  0".
        Statement columns =
            db.prepare(type == QLatin1String("index")
                           ? QStringLiteral("SELECT name, '', 0, '', 0 FROM pragma_index_info(?1)")
                           : QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                            "FROM pragma_table_info(?1)"));
        columns.bind(1, name);
        QStringList described;
        // The five texts are given to one arg() call, which replaces them together; chained calls
        // would expand a "%1" found inside a default value.
        while (columns.step())
            described << QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(columns.text(0), columns.text(1), columns.text(2),
                                  columns.text(3), columns.text(4));
        // Columns keep the order the table gives them, so two tables with the same columns in
        // another order count as different.
        shape << type + QLatin1Char(' ') + name + QStringLiteral(": ") + described.join(", ");
    }
    return shape.join(QLatin1Char('\n'));
}

// An unreadable file gives an empty array, which cannot equal the 20 bytes of a real SHA-1 digest.
QByteArray fileDigest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// SQLite calls this just before a commit takes effect; a value other than 0 would turn the commit
// into a rollback.
int countCommit(void* count) {
    ++*static_cast<int*>(count);
    return 0; // let it commit
}

// Counts the transactions committed on a connection while it lives.
class CommitCounter {
public:
    // SQLite keeps the address of m_count, and a connection has one commit hook only: a second
    // counter on the same connection would replace this one.
    explicit CommitCounter(Database& db) : m_db(db) {
        sqlite3_commit_hook(db.handle(), countCommit, &m_count);
    }
    // Without this, the next commit would write to a counter that is gone. The connection must
    // therefore outlive the counter.
    ~CommitCounter() { sqlite3_commit_hook(m_db.handle(), nullptr, nullptr); }
    int count() const { return m_count; }

private:
    Database& m_db;
    int m_count = 0;
};

// The history's tables and view, the register's former names with their indexes, the team
// history, the download marks, the updates and the posted parts.
const QStringList kAddedObjects{
    "historique_noms",    "historique_jours",       "historique_lignes",
    "historique",         "plieurs_noms",           "idx_noms_numero",
    "idx_noms_ascii",     "idx_lignes_sans_points", "equipes_jours",
    "equipes_lignes",     "equipes_noms",           "equipes_suivies",
    "telechargements",    "historique_releves",     "historique_releves_lignes",
    "idx_releves_plieur", "equipes_releves",        "publications"};

// Looks at the name alone, so a table, a view and an index all count.
bool hasObject(Database& db, const QString& name) {
    Statement find = db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?1"));
    find.bind(1, name);
    return find.step();
}

} // namespace

class TestSchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    void init();
    void upgradeAddsInOneTransactionAndKeepsEveryRow();
    void upgradedMatchesFresh();
    void secondUpgradeChangesNothing();
    void failedUpgradeLeavesTheFileAsItWas();
    void upgradeJoinsTheCallersTransaction();
    void notUpgradedDatabaseReads();
    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void storedSettingsRead_data();
    void storedSettingsRead();
    void headlessImportUpgrades();
    void headlessProgressionDoesNotUpgrade();
    void windowStartUpgrades();

private:
    // Owns the directory that holds m_path; replacing it deletes the former database with
    // everything a test wrote beside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Every test and data row starts from a newly written old database, so none sees another's
// upgrade. If writing it fails, QtTest skips the test itself.
void TestSchemaUpgrade::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = QDir(m_dir->path()).filePath(QStringLiteral("vemo - base.mdb"));
    QVERIFY(fixture::writeOldDatabase(m_path));
}

void TestSchemaUpgrade::upgradeAddsInOneTransactionAndKeepsEveryRow() {
    std::unique_ptr<Database> db = Database::open(m_path);
    QMap<QString, QString> before;
    for (const QString& table : fixture::oldTables())
        before.insert(table, dumpTable(*db, table));
    // Checked before the upgrade as well, or finding the objects afterwards would prove nothing.
    for (const QString& name : kAddedObjects)
        QVERIFY(!hasObject(*db, name));

    {
        CommitCounter commits(*db);
        upgradeSchema(*db);
        QCOMPARE(commits.count(), 1);
    }
    // The first connection is closed before the second opens, so what follows is read from the
    // file and not from the state of the upgrading connection.
    db.reset();
    db = Database::open(m_path);
    for (const QString& name : kAddedObjects)
        QVERIFY2(hasObject(*db, name), qPrintable(name));
    for (const QString& table : fixture::oldTables())
        QCOMPARE(dumpTable(*db, table), before.value(table));
    // The old row had the first two values only. The eight after them come from the upgrade: the
    // first is the team, NULL for none, and the second the days kept, 0.
    QCOMPARE(dumpTable(*db, QStringLiteral("parms")),
             QStringLiteral("D:\\Vemo|25.0|NULL|0|NULL|NULL|7|2|NULL|14"));
    QCOMPARE(readTeamNumber(*db), std::optional<quint32>());
    QCOMPARE(readDaysKept(*db), 0);
    QVERIFY(readHistoryDays(*db).empty());
}

// Ties the upgrade to the creation of a new database: an object or a column added to one of them
// only fails here. Column order counts too, so a column the upgrade appends must also come last in
// a fresh table.
void TestSchemaUpgrade::upgradedMatchesFresh() {
    std::unique_ptr<Database> upgraded = Database::open(m_path);
    upgradeSchema(*upgraded);
    test::TempDatabase fresh;
    QCOMPARE(schemaShape(*upgraded), schemaShape(fresh.db()));
}

void TestSchemaUpgrade::secondUpgradeChangesNothing() {
    {
        std::unique_ptr<Database> db = Database::open(m_path);
        upgradeSchema(*db);
    }
    // Taken once the connection is closed, when the first upgrade is wholly in the file.
    const QByteArray digest = fileDigest(m_path);
    {
        std::unique_ptr<Database> db = Database::open(m_path);
        CommitCounter commits(*db);
        upgradeSchema(*db);
        // The count catches a needless transaction; the digest below catches any change in the
        // file's bytes.
        QCOMPARE(commits.count(), 0);
    }
    QCOMPARE(fileDigest(m_path), digest);

    // A fresh database has everything already.
    test::TempDatabase fresh;
    CommitCounter commits(fresh.db());
    upgradeSchema(fresh.db());
    QCOMPARE(commits.count(), 0);
}

void TestSchemaUpgrade::failedUpgradeLeavesTheFileAsItWas() {
    // An index that holds the view's name: the last addition fails after the others ran.
    {
        std::unique_ptr<Database> db = Database::open(m_path);
        // Tables, views and indexes share one set of names in SQLite, so the view historique
        // cannot be created while this index exists.
        db->exec(QStringLiteral("CREATE INDEX historique ON plieurs(plieur)"));
    }
    // The digest comes after the index is planted, since that is the state the failed upgrade must
    // give back.
    const QByteArray digest = fileDigest(m_path);
    std::unique_ptr<Database> db = Database::open(m_path);
    QVERIFY_THROWS_EXCEPTION(StoreError, upgradeSchema(*db));
    db.reset();
    QCOMPARE(fileDigest(m_path), digest);
    db = Database::open(m_path);
    QVERIFY(!hasObject(*db, QStringLiteral("historique_jours")));
    // Two values again: the columns added before the failure went away with the rest of the
    // transaction.
    QCOMPARE(dumpTable(*db, QStringLiteral("parms")), QStringLiteral("D:\\Vemo|25.0"));
}

// The writers upgrade the schema themselves when they need to. Inside a caller's transaction that
// work must share the caller's fate, undone by its rollback and kept by its commit.
void TestSchemaUpgrade::upgradeJoinsTheCallersTransaction() {
    std::unique_ptr<Database> db = Database::open(m_path);
    {
        Transaction transaction(*db);
        writeTeamNumber(*db, 224497u); // adds the columns first
        QCOMPARE(readTeamNumber(*db), std::optional<quint32>(224497u));
        // Rolled back: neither the columns nor the value stay.
    }
    QCOMPARE(dumpTable(*db, QStringLiteral("parms")), QStringLiteral("D:\\Vemo|25.0"));
    {
        Transaction transaction(*db);
        // The rollback took the columns away, so this call has to add them again before it can
        // store 30. The team stays NULL in the row checked below: 224497 was undone.
        writeDaysKept(*db, 30);
        transaction.commit();
    }
    QCOMPARE(readDaysKept(*db), 30);
    QCOMPARE(dumpTable(*db, QStringLiteral("parms")),
             QStringLiteral("D:\\Vemo|25.0|NULL|30|NULL|NULL|7|2|NULL|14"));
}

// Each reader meets missing tables or columns here and must give its empty result instead of
// throwing.
void TestSchemaUpgrade::notUpgradedDatabaseReads() {
    std::unique_ptr<Database> db = Database::open(m_path);
    QCOMPARE(readTeamNumber(*db), std::optional<quint32>());
    QCOMPARE(readDaysKept(*db), 0);
    QVERIFY(readHistoryDays(*db).empty());
    QVERIFY(readHistoryNames(*db).empty());
    QCOMPARE(historyNameNumber(*db, QStringLiteral("Zoé")), std::optional<quint32>());
    // Pruning writes, but with no history there is nothing to remove: it reports 0 and must not
    // create the tables.
    QCOMPARE(pruneHistory(*db, 7), 0);
    const MemberTable table = readMemberTable(*db);
    QVERIFY(table.empty());
    QVERIFY(table.left.empty());
    QVERIFY(!table.latest.isValid());
    QVERIFY(readTeamPointsPerDay(*db).empty());
    QVERIFY(readMemberPointsPerDay(*db, QStringLiteral("Zoé")).empty());
    // The register without its former names: the present ones only.
    QCOMPARE(readRegisterNames(*db).size(), size_t(countMembers(*db)));
    QVERIFY(!MemberKeyTable(*db).find(QStringLiteral("0")));
    // Only an upper bound: the departed are members of yesterday's ranking, so there cannot be
    // more of them than it has rows.
    QVERIFY(readProgression(*db).departed.size() <= size_t(countRanking(*db, Day::Yesterday)));
    QCOMPARE(readSettings(*db).path, QStringLiteral("D:\\Vemo"));
    // Reading added nothing.
    QVERIFY(!hasObject(*db, QStringLiteral("historique_jours")));
}

// The team is optional because 0 is a team number of its own, distinct from none. 4294967295 is
// the largest quint32, which a signed 32-bit value could not hold.
void TestSchemaUpgrade::settingsRoundTrip_data() {
    QTest::addColumn<std::optional<quint32>>("team");
    QTest::addColumn<int>("days");
    QTest::newRow("none, all days") << std::optional<quint32>() << 0;
    QTest::newRow("the default team") << std::optional<quint32>(0u) << 1;
    QTest::newRow("a team") << std::optional<quint32>(224497u) << 90;
    QTest::newRow("the largest team number") << std::optional<quint32>(4294967295u) << 3650;
}

void TestSchemaUpgrade::settingsRoundTrip() {
    QFETCH(std::optional<quint32>, team);
    QFETCH(int, days);
    test::TempDatabase tmp;
    // A first number is stored so that the "none" row has something to clear; without it, a write
    // that did nothing would pass.
    writeTeamNumber(tmp.db(), 17u);
    writeTeamNumber(tmp.db(), team);
    writeDaysKept(tmp.db(), days);
    // Reopened so that the values come from the file.
    tmp.reopen();
    QCOMPARE(readTeamNumber(tmp.db()), team);
    QCOMPARE(readDaysKept(tmp.db()), days);
    // Still one row: the writers change the existing row and add none.
    QCOMPARE(tmp.count(QStringLiteral("parms")), 1);
    QCOMPARE(readSettings(tmp.db()).path, QStringLiteral("null")); // the other settings stay
}

void TestSchemaUpgrade::storedSettingsRead_data() {
    // What the file holds, as SQL, and how it reads.
    QTest::addColumn<QString>("equipe");
    QTest::addColumn<QString>("joursGardes");
    QTest::addColumn<std::optional<quint32>>("team");
    QTest::addColumn<int>("days");
    QTest::newRow("nothing") << "NULL"
                             << "NULL" << std::optional<quint32>() << 0;
    // A number below zero reads as if nothing were stored: no team, and 0 for all days.
    QTest::newRow("negative") << "-1"
                              << "-5" << std::optional<quint32>() << 0;
    // Each value is one past its range: 4294967296 is 2^32, which cut to 32 bits would read as
    // team 0, and 2147483648 is 2^31, which would turn negative as an int.
    QTest::newRow("past 32 bits") << "4294967296"
                                  << "2147483648" << std::optional<quint32>() << 0;
    // Text that is no number stays text despite the column's integer affinity, so the reader has
    // to check what kind of value it gets.
    QTest::newRow("text") << "'équipe'"
                          << "'trente'" << std::optional<quint32>() << 0;
    // The column's integer affinity stores digits given as text as a number.
    QTest::newRow("digits as text") << "'224497'"
                                    << "'30'" << std::optional<quint32>(224497u) << 30;
    // The affinity converts only what loses nothing, so 12.5 stays a real number; it must read as
    // no team, not as 12.
    QTest::newRow("not whole") << "12.5"
                               << "2.5" << std::optional<quint32>() << 0;
    QTest::newRow("whole numbers") << "3"
                                   << "7" << std::optional<quint32>(3u) << 7;
}

void TestSchemaUpgrade::storedSettingsRead() {
    QFETCH(QString, equipe);
    QFETCH(QString, joursGardes);
    QFETCH(std::optional<quint32>, team);
    QFETCH(int, days);
    test::TempDatabase tmp;
    // The values are pasted in as SQL because their kind matters: bound as strings, NULL would
    // become a word and 12.5 would arrive as text.
    tmp.exec(
        QStringLiteral("UPDATE parms SET equipe = %1, jours_gardes = %2").arg(equipe, joursGardes));
    QCOMPARE(readTeamNumber(tmp.db()), team);
    QCOMPARE(readDaysKept(tmp.db()), days);
}

// Runs the program itself on the old file, then opens the result: an import writes, so it has to
// upgrade first.
void TestSchemaUpgrade::headlessImportUpgrades() {
    const test::Run run = test::runVemo({QStringLiteral("--db"), m_path, QStringLiteral("--import"),
                                         test::dataFile(QStringLiteral("jour_court.txt"))});
    QCOMPARE(run.exitCode, 0);
    std::unique_ptr<Database> db = Database::open(m_path);
    for (const QString& name : kAddedObjects)
        QVERIFY2(hasObject(*db, name), qPrintable(name));
    QCOMPARE(dumpTable(*db, QStringLiteral("parms")),
             QStringLiteral("D:\\Vemo|25.0|NULL|0|NULL|NULL|7|2|NULL|14"));
    // Names and points only, so the check does not depend on the table's other columns.
    QCOMPARE(dumpTable(*db, QStringLiteral("vemo_hier"), QStringLiteral("plieur, points")),
             QStringLiteral("Zoé|1 234\nBob|999")); // yesterday is the day before's today
}

// The counterpart of the import: this command only reads the base, so the file must stay the same
// to the byte while the CSV is written beside it.
void TestSchemaUpgrade::headlessProgressionDoesNotUpgrade() {
    const QByteArray digest = fileDigest(m_path);
    const QString csv = QDir(m_dir->path()).filePath(QStringLiteral("progression.csv"));
    const test::Run run =
        test::runVemo({QStringLiteral("--db"), m_path, QStringLiteral("--progression"), csv});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFile::exists(csv));
    QCOMPARE(fileDigest(m_path), digest);
}

void TestSchemaUpgrade::windowStartUpgrades() {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the window start on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VEMO_EXECUTABLE), {QStringLiteral("--db"), m_path});
    QVERIFY(program.waitForStarted());
    // Polled while the program may be writing to the same file, so an open or a read can throw.
    // That counts as "not yet" and is tried again, where an escaping exception would end the test.
    const auto upgraded = [this] {
        try {
            std::unique_ptr<Database> db = Database::open(m_path);
            // The view is the last thing the upgrade adds, and all of it is committed at once, so
            // seeing the view means the rest is there.
            return hasObject(*db, QStringLiteral("historique"));
        } catch (const StoreError&) {
            return false;
        }
    };
    QTRY_VERIFY_WITH_TIMEOUT(upgraded(), 60000);
    // The window would stay open by itself. Waiting for the process to end makes sure it no longer
    // holds the file when the test opens it again.
    program.kill();
    QVERIFY(program.waitForFinished());
    std::unique_ptr<Database> db = Database::open(m_path);
    for (const QString& table : fixture::oldTables())
        QVERIFY(!dumpTable(*db, table).isEmpty());
}

// No QApplication is needed: the one test with a window runs it in a separate process.
QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "test_schema_upgrade.moc"
