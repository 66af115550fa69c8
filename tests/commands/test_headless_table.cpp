// vemo --tableau run as a process: the member table's exact bytes on a small history, its
// exit statuses, and the targets it refuses as --progression does.
#include "store/database_lock.h"
#include "store/history_store.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace vemo;
using test::Run;
using test::runVemo;

namespace {

// Empty bytes for a file that can't be opened, so a missing output compares as an empty one; tests
// that care check QFile::exists() as well.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Written as bytes to fix the UTF-8 mark and the accents whatever the source's encoding. A \x
// escape swallows all the hex digits after it, so a letter from a to f right behind one would need
// a split literal. kSmallTable is built from this at start-up and must stay below it.
const QByteArray kHeader = "\xEF\xBB\xBFRang;Plieur;QV-ref;Points;Gain 24 h;Gain 7 j;Gain 30 j;"
                           "Rang il y a 7 j;\xC3\x89vol. 7 j;Premier jour;PPD 7 j;"
                           "Prochain jalon;Jours au jalon;Derni\xC3\xA8re mise \xC3\xA0 jour;"
                           "Rythme 24 h\r\n";

// No points stands for a figure that could not be read as a number, which differs from 0: the
// table leaves the cell empty.
struct Member {
    const char* name;
    std::optional<qint64> points;
};

// The place in the list gives the rank, from 1, so members must be listed in rank order. The third
// value follows the place too: Zoé has 1000 on 1 March and 1001 on 8 March, and the table is still
// expected to find her earlier days.
void writeDay(Database& db, const QDate& day, const std::vector<Member>& members) {
    Transaction transaction(db);
    HistoryDayWriter writer(db);
    for (size_t i = 0; i < members.size(); ++i)
        writer.add(qint64(i) + 1, QString::fromUtf8(members[i].name), 1000 + qint64(i),
                   members[i].points, 1);
    writer.finish(day);
    transaction.commit();
}

// 1, 2 and 8 March: day1 is 2 March, day7 1 March, no day30. A name that reads as a formula, one
// with a semicolon, one with quotes, points that are not a number, points that drop.
void writeSmallHistory(test::TempDatabase& tmp) {
    writeDay(tmp.db(), QDate(2024, 3, 1), {{"Zoé", 3000}, {"Bob;fils", 2000}, {"Perdu", 100}});
    writeDay(tmp.db(), QDate(2024, 3, 2),
             {{"Zoé", 3500}, {"Bob;fils", 2000}, {"Perdu", 150}, {"Dit \"le chef\"", 10}});
    // Zoé traced into the table: 4000 - 3500 is 500 over 24 h, 4000 - 3000 is 1000 over 7 days,
    // 1000 / 7 gives a PPD of 143, and the 1000 points left to 5000 take 7 days. Her rank went
    // from 1 to 2, hence -1.
    writeDay(tmp.db(), QDate(2024, 3, 8),
             {{"=calc", 9000},
              {"Zoé", 4000},
              {"Bob;fils", 1900},
              {"Perdu", std::nullopt},
              {"Dit \"le chef\"", 10}});
    // The day's own table is where the references 42, 7 and 5 come from. Its points are text with
    // spaces, and 'n/a' matches Perdu's missing figure above. The backslashes in ?\?\? keep two
    // question marks and a quote from reading as a trigraph.
    tmp.exec(QStringLiteral(
        "DELETE FROM vemo_jour;"
        "INSERT INTO vemo_jour (pos, plieur, folding, points, WU, \"qv-ref\") VALUES "
        "(1, '=calc', 1, '9 000', '1', '?\?\?'), (2, 'Zoé', 2, '4 000', '1', '42'), "
        "(3, 'Bob;fils', 3, '1 900', '1', '7'), (4, 'Perdu', 4, 'n/a', '1', '?\?\?'), "
        "(5, 'Dit \"le chef\"', 5, '10', '1', '5');"));
}

// PPD over the 7 days from 1 to 8 March, rounded to the nearest (9 000 / 7 is 1 286, -100 / 7
// is -14); no days to a milestone without a gain; no update in this history.
const QByteArray kSmallTable = kHeader +
                               "1;'=calc;???;9000;9000;9000;;;;08/03/2024;1286;10000;1;;\r\n"
                               "2;Zo\xC3\xA9;42;4000;500;1000;;1;-1;01/03/2024;143;5000;7;;\r\n"
                               "3;\"Bob;fils\";7;1900;-100;-100;;2;-1;01/03/2024;-14;2000;;;\r\n"
                               "4;Perdu;???;;;;;3;-1;01/03/2024;;;;;\r\n"
                               "5;\"Dit \"\"le chef\"\"\";5;10;0;10;;;;02/03/2024;1;20;10;;\r\n";

// System brings in FIFOs, devices and dangling links, Hidden the dot files: a temporary file left
// behind would show under either. Sorted by name, so two listings can be compared directly.
QStringList entries(const QString& dir) {
    QStringList names =
        QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

// Every test here makes its own base and closes it before the program runs, so no row depends on
// what another left.
class TestHeadlessTable : public QObject {
    Q_OBJECT
private slots:
    void exactBytes();
    void exitStatus_data();
    void exitStatus();
    void refusedTargets_data();
    void refusedTargets();
    void fullDiskKeepsTheEarlierFile();
};

void TestHeadlessTable::exactBytes() {
    test::TempDatabase tmp;
    writeSmallHistory(tmp);
    tmp.close();
    const QString csv = QDir(tmp.dir()).filePath(QStringLiteral("tableau.csv"));
    // Creates an empty file; the unnamed QFile closes it at the end of the statement. The run has
    // to replace it, not refuse it.
    QVERIFY(QFile(csv).open(QIODevice::WriteOnly)); // an earlier table gives way
    const Run run = runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--tableau"), csv});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QStringLiteral("Tableau des plieurs du 08/03/2024 : 5 plieurs\n"
                                     "Fichier écrit : %1\n")
                          .arg(csv));
    // =calc has no earlier day, so its gain is its full 9000 and its former rank is empty. The
    // days to a milestone use the rounded PPD: for the last member 10 points at 1 a day make 10
    // days, where 10 / 7 unrounded would make 7.
    QCOMPARE(readAll(csv), kSmallTable);
}

void TestHeadlessTable::exitStatus_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // on the error stream
    QTest::addColumn<bool>("headerOnly");

    const QString empty = QStringLiteral("L'historique est vide : aucune journée n'a encore été "
                                         "importée");
    // An empty history still yields a file, with the header alone, so status 3 doesn't mean that
    // nothing was written.
    QTest::newRow("empty history") << "empty" << 3 << empty << true;
    QTest::newRow("a base from before the history") << "old base" << 3 << empty << true;
    QTest::newRow("file cannot be written")
        << "unwritable" << 1 << "Impossible d'écrire le fichier" << false;
    QTest::newRow("no database") << "no database" << 2 << "Impossible d'ouvrir la base de données"
                                 << false;
}

void TestHeadlessTable::exitStatus() {
    QFETCH(QString, setUp);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, headerOnly);
    test::TempDatabase tmp;
    QString dbPath = tmp.path();
    QString csvPath = QDir(tmp.dir()).filePath(QStringLiteral("tableau.csv"));
    // Takes the history's view and tables away to get a base that never had them. The program must
    // report it as an empty history, not as a base it can't open.
    if (setUp == QLatin1String("old base"))
        tmp.exec(QStringLiteral("DROP VIEW historique; DROP TABLE historique_lignes; "
                                "DROP TABLE historique_jours; DROP TABLE historique_noms;"));
    // Needs a real history: on an empty one the status would be 3 and the missing directory would
    // go unseen.
    if (setUp == QLatin1String("unwritable")) {
        writeSmallHistory(tmp);
        csvPath = QDir(tmp.dir()).filePath(QStringLiteral("pas de dossier/tableau.csv"));
    }
    if (setUp == QLatin1String("no database"))
        dbPath = QDir(tmp.dir()).filePath(QStringLiteral("absent.mdb"));
    tmp.close();
    const QByteArray baseBefore = readAll(tmp.path());

    const Run run = runVemo({QStringLiteral("--db"), dbPath, QStringLiteral("--tableau"), csvPath});
    QCOMPARE(run.exitCode, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(QFile::exists(csvPath), headerOnly);
    if (headerOnly)
        QCOMPARE(readAll(csvPath), kHeader);
    // Read only: not even an older base gets the history's tables.
    QCOMPARE(readAll(tmp.path()), baseBefore);
}

void TestHeadlessTable::refusedTargets_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("target"); // relative to the base's directory
    QTest::addColumn<QString>("why");
    // Has to be the file name TempDatabase gives its base. With another name the rows built on it
    // would aim at unrelated files.
    const QString base = QStringLiteral("vemo - base.mdb");
    const QString isBase =
        QStringLiteral("Ce fichier est la base de données ouverte : rien n'y est écrit.");
    QTest::newRow("the base") << "" << base << isBase;
    // Goes through the directory x, which refusedTargets() makes, so the path exists on disk
    // though its text differs from the base's.
    QTest::newRow("the base, another spelling") << ""
                                                << "./x/../" + base << isBase;
    QTest::newRow("the base by a symbolic link") << "link"
                                                 << "lien.csv" << isBase;
    // Unlike a symbolic link, a hard link doesn't resolve to the base's path: the two names share
    // just the file itself, so comparing paths would miss it.
    QTest::newRow("the base by a hard link") << "hard link"
                                             << "dur.csv" << isBase;
    QTest::newRow("the journal")
        << "" << base + "-journal"
        << "Ce fichier est le journal de la base de données ouverte : rien n'y est écrit.";
    // No set-up for this row or the journal's: the name beside the base is enough for a refusal.
    QTest::newRow("the WAL")
        << "" << base + "-wal"
        << "Ce fichier est le journal WAL de la base de données ouverte : rien n'y est écrit.";
    QTest::newRow("the lock")
        << "lock" << base + ".verrou"
        << "Ce fichier est le fichier de verrou de la base de données ouverte : rien n'y est "
           "écrit.";
    QTest::newRow("a directory") << "directory"
                                 << "dossier.csv"
                                 << "C'est un dossier, pas un fichier.";
    // An ordinary open of a FIFO for writing waits until someone reads it, so the refusal must
    // come before the open.
    QTest::newRow("a fifo") << "fifo"
                            << "tube.csv"
                            << "C'est un tube (FIFO), pas un fichier ordinaire.";
    QTest::newRow("a device") << "device"
                              << "full"
                              << "C'est un périphérique, pas un fichier ordinaire.";
}

void TestHeadlessTable::refusedTargets() {
    QFETCH(QString, setUp);
    QFETCH(QString, target);
    QFETCH(QString, why);
    test::TempDatabase tmp;
    writeSmallHistory(tmp);
    tmp.close();
    const QDir dir(tmp.dir());
    QVERIFY(dir.mkdir(QStringLiteral("x")));
    // absoluteFilePath() leaves "./x/../" as it stands, so the odd spelling reaches the program
    // and must come back unchanged in its message.
    const QString targetPath = dir.absoluteFilePath(target);
    // Declared outside the block so that the lock is still held, and its file still there, while
    // the program runs.
    std::unique_ptr<DatabaseLock> lock;
    if (setUp == QLatin1String("lock")) {
        lock = std::make_unique<DatabaseLock>(tmp.path());
        QVERIFY(lock->acquire());
    }
    if (setUp == QLatin1String("link"))
        QVERIFY(QFile::link(tmp.path(), targetPath));
    if (setUp == QLatin1String("hard link"))
        QVERIFY(::link(QFile::encodeName(tmp.path()).constData(),
                       QFile::encodeName(targetPath).constData()) == 0);
    if (setUp == QLatin1String("directory"))
        QVERIFY(dir.mkdir(target));
    if (setUp == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(targetPath).constData(), 0644) == 0);
    // Skips this row alone; the rows before it have run.
    if (setUp == QLatin1String("device") && !test::makeDevice(targetPath))
        QSKIP("only root can make a device");
    // Taken after the set-up, so that the links and special files made above count as already
    // there. After the run the same names must remain, with nothing added or removed.
    const QStringList before = entries(tmp.dir());
    const QByteArray baseBefore = readAll(tmp.path());

    const Run run =
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--tableau"), targetPath});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("Impossible d'écrire le fichier\n%1\n\n%2\n")
                          .arg(QDir::toNativeSeparators(targetPath), why));
    QCOMPARE(run.out, QString());
    QCOMPARE(entries(tmp.dir()), before);
    QCOMPARE(readAll(tmp.path()), baseBefore);
}

// A disk too small for the table (a small filesystem in a mount namespace of its own): the
// failure is reported and the earlier table stays as it was.
void TestHeadlessTable::fullDiskKeepsTheEarlierFile() {
    // Mounting needs root. Any other user skips the test, as does a machine without unshare.
    if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        QSKIP("mounting a small filesystem needs root and unshare");
    test::TempDatabase tmp;
    {
        Transaction transaction(tmp.db());
        HistoryDayWriter writer(tmp.db());
        // Each name takes at least 16 bytes in UTF-8, so 3000 rows come to more than 48,000 bytes
        // before any figure, well over the 16k of the disk. The block ends the transaction and the
        // writer before the base is closed.
        for (int i = 1; i <= 3000; ++i)
            writer.add(i, QStringLiteral("Plieur numéro %1").arg(i), i, 100000 - i, 1);
        writer.finish(QDate(2024, 3, 14));
        transaction.commit();
    }
    tmp.close();
    const QString mountPoint = QDir(tmp.dir()).filePath(QStringLiteral("petit disque"));
    const QString out = QDir(tmp.dir()).filePath(QStringLiteral("retour"));
    QVERIFY(QDir().mkdir(mountPoint) && QDir().mkdir(out));
    // One short row, small enough to fit on the disk with room to spare, and different from
    // anything the run would write.
    const QByteArray earlier = kHeader + "1;Hier;???;10;;;;;;13/03/2024\r\n";
    {
        QFile file(out + QStringLiteral("/earlier.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
    }
    // $1 is the mount point, $2 the base, $3 the program and $4 the directory for results, which
    // lies outside the small disk. The program's status is saved at once because cp and ls would
    // replace it. The files are copied out before the shell ends, since the mount is visible in
    // its namespace alone. The quotes matter: the mount point has a space in its name.
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=16k tmpfs \"$1\" || exit 90\n"
                       "cp \"$4/earlier.csv\" \"$1/tableau.csv\" || exit 91\n"
                       "\"$3\" --db \"$2\" --tableau \"$1/tableau.csv\" 2>\"$4/err\" >\"$4/out\"\n"
                       "status=$?\n"
                       "cp \"$1/tableau.csv\" \"$4/after.csv\"\n"
                       "ls -A \"$1\" >\"$4/entries\"\n"
                       "exit $status\n");
    QProcess shell;
    // The second "sh" fills $0; the arguments after it become $1 to $4, in the order the script
    // expects.
    shell.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                 QStringLiteral("sh"), mountPoint, tmp.path(), QStringLiteral(VEMO_EXECUTABLE),
                 out});
    QVERIFY(shell.waitForFinished(60000));
    // 90 is the script's own mark for a failed mount, which skips the test. 91, a failed copy of
    // the earlier table, falls through to the status check and fails there.
    if (shell.exitCode() == 90)
        QSKIP("no small filesystem can be mounted here");
    const QString err = QString::fromUtf8(readAll(out + QStringLiteral("/err")));
    QCOMPARE(shell.exitCode(), 1);
    QVERIFY2(err.startsWith(QStringLiteral("Impossible d'écrire le fichier\n%1/tableau.csv\n\n"
                                           "Le disque est plein : libérez de la place, puis "
                                           "recommencez.")
                                .arg(mountPoint)),
             qPrintable(err));
    QCOMPARE(readAll(out + QStringLiteral("/out")), QByteArray());
    QCOMPARE(readAll(out + QStringLiteral("/after.csv")), earlier);
    // ls -A lists dot files too, so a half-written temporary left on the disk would appear here.
    QCOMPARE(readAll(out + QStringLiteral("/entries")), QByteArray("tableau.csv\n"));
}

QTEST_GUILESS_MAIN(TestHeadlessTable)
#include "test_headless_table.moc"
