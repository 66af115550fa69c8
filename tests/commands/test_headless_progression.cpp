#include "store/database_lock.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace vemo;
using test::Run;
using test::runVemo;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kHeader = "\xEF\xBB\xBFPos;\xC3\x89vol.;Plieur;QV-ref;Points;Gain;WU;Gain WU\r\n";

QStringList entries(const QString& dir) {
    QStringList names =
        QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

bool hardLink(const QString& from, const QString& to) {
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

class TestHeadlessProgression : public QObject {
    Q_OBJECT
private slots:
    void exitStatus_data();
    void exitStatus();
    void writesLargestGainFirst();
    void wideNumbers();
    void refusedTargets_data();
    void refusedTargets();
    void fullDiskKeepsTheEarlierFile();
};

void TestHeadlessProgression::exitStatus_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // on the error stream
    QTest::addColumn<bool>("fileWritten");

    QTest::newRow("written") << "both days" << 0 << "" << true;
    QTest::newRow("previous day empty") << "today only" << 0 << "" << true;
    QTest::newRow("today empty") << "yesterday only" << 3
                                 << "Rien à comparer : le classement du jour est vide." << true;
    QTest::newRow("file cannot be written")
        << "unwritable" << 1 << "Impossible d'écrire le fichier" << false;
    QTest::newRow("no database") << "no database" << 2 << "Impossible d'ouvrir la base de données"
                                 << false;
    QTest::newRow("ranking table unreadable")
        << "broken table" << 2 << "Impossible de lire les classements dans la base" << false;
}

void TestHeadlessProgression::exitStatus() {
    QFETCH(QString, setUp);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, fileWritten);

    test::TempDatabase tmp;
    QString dbPath = tmp.path();
    QString csvPath = QDir(tmp.dir()).filePath(QStringLiteral("progression.csv"));
    if (setUp != QLatin1String("today only"))
        tmp.fillRanking(QStringLiteral("vemo_hier"), 30, QStringLiteral("P"));
    if (setUp != QLatin1String("yesterday only"))
        tmp.fillRanking(QStringLiteral("vemo_jour"), 25, QStringLiteral("P"), true);
    if (setUp == QLatin1String("unwritable"))
        csvPath = QDir(tmp.dir()).filePath(QStringLiteral("no such dir/progression.csv"));
    if (setUp == QLatin1String("no database"))
        dbPath = QDir(tmp.dir()).filePath(QStringLiteral("absent.mdb"));
    qint64 brokenPageAt = -1;
    if (setUp == QLatin1String("broken table")) {
        // The catalogue reads well, the previous day's rows do not: its one page is damaged.
        Statement page = tmp.db().prepare(QStringLiteral(
            "SELECT (rootpage - 1) * (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
            "WHERE name = 'vemo_hier'"));
        QVERIFY(page.step());
        brokenPageAt = page.int64(0);
    }
    tmp.close();
    if (brokenPageAt >= 0) {
        QFile file(dbPath);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(brokenPageAt));
        QVERIFY(file.write("\x55") == 1); // no kind of page
    }

    const Run run =
        runVemo({QStringLiteral("--db"), dbPath, QStringLiteral("--progression"), csvPath});
    QCOMPARE(run.exitCode, status);
    if (message.isEmpty())
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    else
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(QFile::exists(csvPath), fileWritten);
    if (!fileWritten)
        return;
    const QByteArray csv = readAll(csvPath);
    QVERIFY(csv.startsWith(kHeader));
    const int expectedRows = setUp == QLatin1String("yesterday only") ? 0 : 25;
    QCOMPARE(csv.count("\r\n"), 1 + expectedRows);
    if (status == 0) {
        QVERIFY2(run.out.contains(csvPath), qPrintable(run.out));
        // A day without a date leaves no gap in the sentence.
        QVERIFY2(!run.out.contains(QStringLiteral("  ")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral(" par rapport au (sans date) : ")) ||
                     setUp != QLatin1String("today only"),
                 qPrintable(run.out));
    }
}

void TestHeadlessProgression::writesLargestGainFirst() {
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral(
        "INSERT INTO vemo_hier (pos, plieur, folding, points, WU, \"qv-ref\") VALUES "
        "(1, 'Alpha', 1, '1 000', '10', '1'), (2, 'Bravo', 1, '500', '5', '2'), "
        "(3, 'Gone', 1, '100', '1', '?\?\?')"));
    tmp.exec(QStringLiteral(
        "INSERT INTO vemo_jour (pos, plieur, folding, points, WU, \"qv-ref\") VALUES "
        "(1, 'Alpha', 1, '1 100', '11', '1'), (2, 'Bravo', 1, '1.500', '9', '2'), "
        "(3, 'New; one', 1, '7', '1', '?\?\?')"));
    tmp.close();
    const QString csvPath = QDir(tmp.dir()).filePath(QStringLiteral("p.csv"));
    const Run run =
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--progression"), csvPath});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readAll(csvPath), kHeader + "2;0;Bravo;2;1500;1000;9;4\r\n"
                                         "1;0;Alpha;1;1100;100;11;1\r\n"
                                         "3;nouveau;\"New; one\";???;7;;1;\r\n");
}

// Points and positions past 2^31, through the database and the command line.
void TestHeadlessProgression::wideNumbers() {
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral(
        "INSERT INTO vemo_hier (pos, plieur, folding, points, WU, \"qv-ref\") VALUES "
        "(3000000000, 'Géant', 1, '2 147 483 647', '10', '1'), (1, 'Autre', 1, '1', '1', '2')"));
    tmp.exec(QStringLiteral(
        "INSERT INTO vemo_jour (pos, plieur, folding, points, WU, \"qv-ref\") VALUES "
        "(1, 'Géant', 1, '6 442 450 943', '10', '1'), (4294967297, 'Autre', 1, '1', '1', '2')"));
    tmp.close();
    const QString csvPath = QDir(tmp.dir()).filePath(QStringLiteral("p.csv"));
    const Run run =
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--progression"), csvPath});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readAll(csvPath), kHeader + "1;+2999999999;G\xC3\xA9"
                                         "ant;1;6442450943;4294967296;10;0\r\n"
                                         "4294967297;-4294967296;Autre;2;1;0;1;0\r\n");
    QVERIFY2(run.out.contains(QStringLiteral("points gagnés : 4294967296 ;")), qPrintable(run.out));
}

// setUp makes the target: "link" (a symbolic link to the file named by of), "hard link",
// "directory", "fifo", "device" (a device of the test's own), "device link", "wal" (the base in WAL
// mode, held open by another connection meanwhile), "lock" (the base's lock held meanwhile), "via
// link" (the program is given a symbolic link to the base, the target is the base's own name); else
// the target is of itself.
void TestHeadlessProgression::refusedTargets_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("of");     // relative to the base's directory, or absolute
    QTest::addColumn<QString>("target"); // the same
    QTest::addColumn<QString>("why");
    const QString base = QStringLiteral("vemo - base.mdb");
    const QString isBase =
        QStringLiteral("Ce fichier est la base de données ouverte : rien n'y est écrit.");
    const QString isJournal = QStringLiteral(
        "Ce fichier est le journal de la base de données ouverte : rien n'y est écrit.");
    const QString isWal = QStringLiteral(
        "Ce fichier est le journal WAL de la base de données ouverte : rien n'y est écrit.");
    const QString isShm = QStringLiteral(
        "Ce fichier est la mémoire partagée de la base de données ouverte : rien n'y est écrit.");
    const QString isLock = QStringLiteral(
        "Ce fichier est le fichier de verrou de la base de données ouverte : rien n'y est écrit.");
    const QString device = QStringLiteral("C'est un périphérique, pas un fichier ordinaire.");

    QTest::newRow("the base") << "" << base << base << isBase;
    QTest::newRow("the base, another spelling") << "" << base << "./x/../" + base << isBase;
    QTest::newRow("the base by a symbolic link") << "link" << base << "lien.csv" << isBase;
    QTest::newRow("the base by a hard link") << "hard link" << base << "dur.csv" << isBase;
    QTest::newRow("the base, given through a link") << "via link" << base << base << isBase;
    QTest::newRow("the journal") << "" << base + "-journal" << base + "-journal" << isJournal;
    QTest::newRow("the WAL") << "wal" << base + "-wal" << base + "-wal" << isWal;
    QTest::newRow("the WAL by a symbolic link") << "wal link" << base + "-wal"
                                                << "wal.csv" << isWal;
    QTest::newRow("the shared memory") << "wal" << base + "-shm" << base + "-shm" << isShm;
    QTest::newRow("the lock") << "lock" << base + ".verrou" << base + ".verrou" << isLock;
    QTest::newRow("the lock by a hard link") << "lock hard link" << base + ".verrou"
                                             << "verrou.csv" << isLock;
    QTest::newRow("the lock, not there") << "" << base + ".verrou" << base + ".verrou" << isLock;
    QTest::newRow("a directory") << "directory"
                                 << ""
                                 << "dossier.csv"
                                 << "C'est un dossier, pas un fichier.";
    QTest::newRow("a fifo") << "fifo"
                            << ""
                            << "tube.csv"
                            << "C'est un tube (FIFO), pas un fichier ordinaire.";
    QTest::newRow("a device") << "device"
                              << ""
                              << "full" << device;
    QTest::newRow("a device by a symbolic link") << "device link"
                                                 << "full"
                                                 << "lien.csv" << device;
}

void TestHeadlessProgression::refusedTargets() {
    QFETCH(QString, setUp);
    QFETCH(QString, of);
    QFETCH(QString, target);
    QFETCH(QString, why);
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_hier"), 30, QStringLiteral("P"));
    tmp.fillRanking(QStringLiteral("vemo_jour"), 25, QStringLiteral("P"), true);
    const QDir dir(tmp.dir());
    QVERIFY(dir.mkdir(QStringLiteral("x")));
    const QString ofPath = dir.absoluteFilePath(of);
    const QString targetPath = dir.absoluteFilePath(target);
    QString dbArg = tmp.path();
    std::unique_ptr<DatabaseLock> lock;
    if (setUp.startsWith(QLatin1String("wal"))) {
        // Written through the WAL and kept open: the WAL and its shared memory stay there.
        tmp.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        tmp.exec(QStringLiteral("UPDATE parms SET nb_rec = 50"));
        QVERIFY(QFile::exists(ofPath));
    } else {
        tmp.close();
    }
    if (setUp.startsWith(QLatin1String("lock"))) {
        lock = std::make_unique<DatabaseLock>(tmp.path());
        QVERIFY(lock->acquire());
        QVERIFY(QFile::exists(ofPath));
    }
    if (setUp == QLatin1String("link") || setUp == QLatin1String("wal link"))
        QVERIFY(QFile::link(ofPath, targetPath));
    if (setUp == QLatin1String("hard link") || setUp == QLatin1String("lock hard link"))
        QVERIFY(hardLink(ofPath, targetPath));
    if (setUp == QLatin1String("via link")) {
        dbArg = dir.filePath(QStringLiteral("x/lien.mdb"));
        QVERIFY(QFile::link(tmp.path(), dbArg));
    }
    if (setUp == QLatin1String("directory"))
        QVERIFY(dir.mkdir(target));
    if (setUp == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(targetPath).constData(), 0644) == 0);
    if (setUp.startsWith(QLatin1String("device"))) {
        // Never one of the system's devices: a fault would replace it.
        const QString device = dir.filePath(QStringLiteral("full"));
        if (!test::makeDevice(device))
            QSKIP("only root can make a device");
        if (setUp == QLatin1String("device link"))
            QVERIFY(QFile::link(device, targetPath));
    }
    const QStringList before = entries(tmp.dir());
    // Closing a file of the base in this process would drop the locks of the connection that
    // keeps the WAL: the base and its shared memory are read only once it is done with.
    const bool wal = setUp.startsWith(QLatin1String("wal"));
    const bool readable = !of.isEmpty() && !(wal && of.endsWith(QLatin1String("-shm"))) &&
                          !setUp.startsWith(QLatin1String("device"));
    const QByteArray baseBefore = wal ? QByteArray() : readAll(tmp.path());
    const QByteArray ofBefore = readable ? readAll(ofPath) : QByteArray();

    // A reader meanwhile: the program, on leaving, must not take the WAL for its own.
    std::optional<Statement> reader;
    if (wal) {
        tmp.exec(QStringLiteral("BEGIN"));
        reader.emplace(tmp.db().prepare(QStringLiteral("SELECT nb_rec FROM parms")));
        QVERIFY(reader->step());
    }
    const Run run =
        runVemo({QStringLiteral("--db"), dbArg, QStringLiteral("--progression"), targetPath});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("Impossible d'écrire le fichier\n%1\n\n%2\n")
                          .arg(QDir::toNativeSeparators(targetPath), why));
    QCOMPARE(run.out, QString());
    // Nothing written, nothing left beside.
    QCOMPARE(entries(tmp.dir()), before);
    QVERIFY(QFileInfo(tmp.path()).isFile());
    if (readable)
        QCOMPARE(readAll(ofPath), ofBefore);
    if (wal) {
        reader.reset();
        tmp.exec(QStringLiteral("COMMIT"));
        QCOMPARE(tmp.dump(QStringLiteral("parms")), QStringLiteral("null|50.0||0|||7|2||14"));
        QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(25));
        QCOMPARE(tmp.count(QStringLiteral("vemo_hier")), qint64(30));
    } else {
        QCOMPARE(readAll(tmp.path()), baseBefore);
    }
}

// A disk too small for the report (a small filesystem of its own, in a mount namespace of
// its own so that nothing is left mounted): the failure is reported and the earlier report
// stays as it was.
void TestHeadlessProgression::fullDiskKeepsTheEarlierFile() {
    if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        QSKIP("mounting a small filesystem needs root and unshare");
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_hier"), 3000, QStringLiteral("Plieur numéro "));
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3000, QStringLiteral("Plieur numéro "), true);
    tmp.close();
    const QString mountPoint = QDir(tmp.dir()).filePath(QStringLiteral("petit disque"));
    const QString out = QDir(tmp.dir()).filePath(QStringLiteral("retour"));
    QVERIFY(QDir().mkdir(mountPoint) && QDir().mkdir(out));
    const QByteArray earlier = kHeader + "1;+1;Hier;1;10;1;1;0\r\n";
    {
        QFile file(out + QStringLiteral("/earlier.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
    }

    // Room for the earlier report, not for 3,000 members.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=16k tmpfs \"$1\" || exit 90\n"
        "cp \"$5/earlier.csv\" \"$1/progression.csv\" || exit 91\n"
        "\"$4\" --db \"$2\" --progression \"$1/progression.csv\" 2>\"$5/err\" >\"$5/out\"\n"
        "status=$?\n"
        "cp \"$1/progression.csv\" \"$5/after.csv\"\n"
        "ls -A \"$1\" >\"$5/entries\"\n"
        "exit $status\n");
    QProcess shell;
    shell.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                 QStringLiteral("sh"), mountPoint, tmp.path(), QString(),
                 QStringLiteral(VEMO_EXECUTABLE), out});
    QVERIFY(shell.waitForFinished(60000));
    if (shell.exitCode() == 90)
        QSKIP("no small filesystem can be mounted here");
    const QString err = QString::fromUtf8(readAll(out + QStringLiteral("/err")));
    QCOMPARE(shell.exitCode(), 1);
    QVERIFY2(err.startsWith(QStringLiteral("Impossible d'écrire le fichier\n%1/progression.csv\n\n"
                                           "Le disque est plein : libérez de la place, puis "
                                           "recommencez.\nErreur système 28 : ")
                                .arg(mountPoint)),
             qPrintable(err));
    QVERIFY2(err.endsWith(QStringLiteral("\nLe fichier déjà présent n'a pas été modifié.\n")),
             qPrintable(err));
    QCOMPARE(readAll(out + QStringLiteral("/out")), QByteArray());
    QCOMPARE(readAll(out + QStringLiteral("/after.csv")), earlier);
    QCOMPARE(readAll(out + QStringLiteral("/entries")), QByteArray("progression.csv\n"));
}

QTEST_GUILESS_MAIN(TestHeadlessProgression)
#include "test_headless_progression.moc"
