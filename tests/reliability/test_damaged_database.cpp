// The built program, windowed and headless, on a database that is missing, is no database,
// is protected, is held by another program, or fills its disk: a French message each time,
// and the file as it was.
#include "reliability_support.h"
#include "store/database_lock.h"
#include "support/busy_text.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtTest>
#include <sys/file.h>
#include <unistd.h>

using namespace vemo;

namespace {

const QString kCannotOpen = QStringLiteral("Impossible d'ouvrir la base de données");
const QString kCancelled =
    QStringLiteral("Elle est annulée : la base de données n'a pas été modifiée.");

// A day of use: settings set, two small days, a register.
void seed(test::TempDatabase& tmp) {
    tmp.setSettings(tmp.dir(), 100);
    tmp.exec(QStringLiteral("INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES "
                            "(42, 'Zoé', '90111233');"
                            "UPDATE \"date-vemo-j\" SET date = '13/03/2024 06:00';"
                            "UPDATE \"date-vemo-j-1\" SET date = '12/03/2024 06:00';"));
    tmp.fillRanking(QStringLiteral("vemo_jour"), 30, QStringLiteral("J"));
    tmp.fillRanking(QStringLiteral("vemo_hier"), 20, QStringLiteral("H"));
}

QString writeDay(const QString& dir, int lines = 50) {
    QString path = QDir(dir).filePath(QStringLiteral("jour.txt"));
    test::writeBytes(path, test::dailyFile(lines));
    return path;
}

// Waits until the windowed program has written text on its error stream (its messages go
// there in tests), or has ended.
QString waitForMessage(QProcess& process, const QString& text) {
    QString err;
    if (!process.waitForStarted())
        return err;
    QElapsedTimer timer;
    timer.start();
    while (!err.contains(text) && process.state() == QProcess::Running && timer.elapsed() < 60000) {
        process.waitForReadyRead(200);
        err += QString::fromLocal8Bit(process.readAllStandardError());
    }
    return err;
}

void stop(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

// Gives the directory and the database back to the user of the tests, so that they can be
// removed, whatever a test did to them.
struct Permissions {
    QString dir;
    QString file;
    ~Permissions() {
        test::setMode(dir, 0755);
        test::setMode(file, 0644);
    }
};

} // namespace

class TestDamagedDatabase : public QObject {
    Q_OBJECT
private slots:
    void notADatabase_data();
    void notADatabase();
    void missingColumn_data();
    void missingColumn();
    void protectedDatabase_data();
    void protectedDatabase();
    void protectedDatabaseStartsReadOnly_data();
    void protectedDatabaseStartsReadOnly();
    void heldByAnotherConnection_data();
    void heldByAnotherConnection();
    void lockFileLeftEmpty_data();
    void lockFileLeftEmpty();
    void staleLockOfAnotherUser_data();
    void staleLockOfAnotherUser();
    void diskFullDuringImport();
};

void TestDamagedDatabase::notADatabase_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("headless");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("engine");
    struct Case {
        const char* kind;
        const char* why;
        const char* engine;
    };
    const Case cases[] = {
        {"missing", "Le fichier n'existe pas.", "Erreur 14 : unable to open database file"},
        {"empty", "Le fichier est vide : ce n'est pas une base de données.",
         "Erreur 26 : file is not a database"},
        {"random bytes", "Le fichier n'est pas une base de données valide.",
         "Erreur 26 : file is not a database"},
        {"text", "Le fichier n'est pas une base de données valide.",
         "Erreur 26 : file is not a database"},
        {"Jet",
         "C'est une base de l'ancien programme (Microsoft Access / Jet) : elle ne peut "
         "pas être ouverte telle quelle.",
         "Erreur 26 : file is not a database"},
        {"Access 2007", "C'est une base de l'ancien programme (Microsoft Access / Jet)",
         "Erreur 26 : file is not a database"},
        {"directory", "C'est un dossier, pas un fichier.",
         "Erreur 14 : unable to open database file"},
        {"damaged header", "Le fichier de la base de données est endommagé.", "Erreur 11 : "},
        {"unreadable", "La lecture du fichier est refusée.",
         "Erreur 14 : unable to open database file"},
    };
    for (const Case& c : cases) {
        for (const bool headless : {false, true})
            QTest::addRow("%s, %s", c.kind, headless ? "headless" : "window")
                << QString::fromUtf8(c.kind) << headless << QString::fromUtf8(c.why)
                << QString::fromUtf8(c.engine);
    }
}

void TestDamagedDatabase::notADatabase() {
    QFETCH(QString, kind);
    QFETCH(bool, headless);
    QFETCH(QString, why);
    QFETCH(QString, engine);
    test::TempDatabase tmp; // the daily file's directory and a sound base beside
    seed(tmp);
    const QString path = QDir(tmp.dir()).filePath(QStringLiteral("équipe - base.mdb"));
    bool unprivileged = false;
    QByteArray bytesBefore;
    if (kind == QLatin1String("random bytes")) {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(20241222);
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QVERIFY(test::writeBytes(path, bytes));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(test::writeBytes(path, QByteArray()));
    } else if (kind == QLatin1String("text")) {
        QVERIFY(test::writeBytes(path, "FOLDING@HOME\r\n---\r\n1\t2\tDupont\t100\t3\r\n"));
    } else if (kind == QLatin1String("Jet") || kind == QLatin1String("Access 2007")) {
        const QByteArray signature =
            kind == QLatin1String("Jet") ? "Standard Jet DB" : "Standard ACE DB";
        QVERIFY(test::writeBytes(path, QByteArray("\x00\x01\x00\x00", 4) + signature +
                                           QByteArray(4096 - 19, '\0')));
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("damaged header")) {
        // A real base whose catalogue page no longer says what kind of page it is.
        QVERIFY(QFile::copy(tmp.path(), path));
        QByteArray bytes = test::fileBytes(path);
        bytes[100] = '\x55';
        QVERIFY(test::writeBytes(path, bytes));
    } else if (kind == QLatin1String("unreadable")) {
        if (!test::canRunUnprivileged())
            QSKIP("root's rights cannot be dropped here (setpriv, or a build the user nobody can "
                  "reach)");
        QVERIFY(QFile::copy(tmp.path(), path));
        bytesBefore = test::fileBytes(path);
        QVERIFY(test::giveToProgramUser(tmp.dir()) && test::giveToProgramUser(path));
        QVERIFY(test::setMode(tmp.dir(), 0755) && test::setMode(path, 0200));
        unprivileged = true;
    }
    if (!unprivileged)
        bytesBefore = test::fileBytes(path);
    const QString day = writeDay(tmp.dir());

    const QStringList args =
        headless ? test::importArgs(day, path) : QStringList{QStringLiteral("--db"), path};
    const test::Run run = test::runVemo(args, unprivileged);
    test::setMode(path, 0644);
    QCOMPARE(run.exitCode, headless ? 2 : 1);
    QVERIFY2(run.err.startsWith(kCannotOpen), qPrintable(run.err));
    QVERIFY2(run.err.contains(QDir::toNativeSeparators(path)), qPrintable(run.err));
    QVERIFY2(run.err.contains(why), qPrintable(run.err));
    QVERIFY2(run.err.contains(engine), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    // Nothing written in place of the file, nor beside it.
    if (kind != QLatin1String("missing") && kind != QLatin1String("directory"))
        QCOMPARE(test::fileBytes(path), bytesBefore);
    QCOMPARE(QFileInfo::exists(path), kind != QLatin1String("missing"));
    QVERIFY(!QFile::exists(DatabaseLock::lockPathFor(path)));
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
}

void TestDamagedDatabase::missingColumn_data() {
    QTest::addColumn<QString>("command"); // "window", "import" or "progression"
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("engine");
    struct Case {
        const char* name;
        const char* change;
        const char* why;
        const char* engine;
    };
    const Case cases[] = {
        // Read as the text qv-ref in the grid, before.
        {"qv-ref dropped", "ALTER TABLE vemo_jour DROP COLUMN \"qv-ref\"",
         "La colonne « qv-ref » manque dans la table « vemo_jour ».",
         "Erreur 1 : no such column: vemo_jour.qv-ref"},
        // Every member numbered 0, before.
        {"numéro renamed", "ALTER TABLE plieurs RENAME COLUMN \"numéro\" TO numero",
         "La colonne « numéro » manque dans la table « plieurs ».",
         "Erreur 1 : no such column: plieurs.numéro"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"window", "import", "progression"})
            QTest::addRow("%s, %s", c.name, command)
                << QString::fromUtf8(command) << QString::fromUtf8(c.change)
                << QString::fromUtf8(c.why) << QString::fromUtf8(c.engine);
    }
}

// A base that lacks a column the program reads is refused at open, in French, untouched.
void TestDamagedDatabase::missingColumn() {
    QFETCH(QString, command);
    QFETCH(QString, change);
    QFETCH(QString, why);
    QFETCH(QString, engine);
    test::TempDatabase tmp;
    seed(tmp);
    tmp.exec(change);
    tmp.close();
    const QString day = writeDay(tmp.dir());
    const QString csv = QDir(tmp.dir()).filePath(QStringLiteral("progression.csv"));
    const QByteArray bytesBefore = test::fileBytes(tmp.path());

    QStringList args{QStringLiteral("--db"), tmp.path()};
    if (command == QLatin1String("import"))
        args = test::importArgs(day, tmp.path());
    if (command == QLatin1String("progression"))
        args << QStringLiteral("--progression") << csv;
    const test::Run run = test::runVemo(args);
    QCOMPARE(run.exitCode, command == QLatin1String("window") ? 1 : 2);
    QCOMPARE(run.err.trimmed(),
             kCannotOpen + QStringLiteral("\n%1\n\n%2\n%3")
                               .arg(QDir::toNativeSeparators(tmp.path()), why, engine));
    QCOMPARE(run.out, QString());
    QCOMPARE(test::fileBytes(tmp.path()), bytesBefore);
    QVERIFY(!QFile::exists(csv));
    QVERIFY(!QFile::exists(DatabaseLock::lockPathFor(tmp.path())));
    QVERIFY(!QFile::exists(tmp.path() + QStringLiteral("-journal")));
}

void TestDamagedDatabase::protectedDatabase_data() {
    QTest::addColumn<bool>("directoryProtected");
    QTest::newRow("read-only file") << false;
    QTest::newRow("read-only directory") << true;
}

// The headless import on a base that cannot be written: the engine's refusal, in French, and
// nothing changed.
void TestDamagedDatabase::protectedDatabase() {
    QFETCH(bool, directoryProtected);
    if (!test::canRunUnprivileged())
        QSKIP(
            "root's rights cannot be dropped here (setpriv, or a build the user nobody can reach)");
    test::TempDatabase tmp;
    seed(tmp);
    tmp.close();
    const QString day = writeDay(tmp.dir());
    const test::TableDigests before = test::tableDigests(tmp.path());
    const QByteArray bytesBefore = test::fileBytes(tmp.path());
    Permissions restore{tmp.dir(), tmp.path()};
    QVERIFY(test::giveToProgramUser(tmp.dir()) && test::giveToProgramUser(tmp.path()));
    QVERIFY(test::setMode(tmp.dir(), directoryProtected ? 0555 : 0755));
    QVERIFY(test::setMode(tmp.path(), directoryProtected ? 0644 : 0444));

    const test::Run run = test::runVemo(test::importArgs(day, tmp.path()), true);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("La mise à jour avec le fichier")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Erreur 8 : attempt to write a readonly database")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("La base de données est en lecture seule")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(kCancelled), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(test::fileBytes(tmp.path()), bytesBefore);
    QVERIFY(test::tableDigests(tmp.path()) == before);
    QVERIFY(!QFile::exists(DatabaseLock::lockPathFor(tmp.path())));
}

void TestDamagedDatabase::protectedDatabaseStartsReadOnly_data() {
    protectedDatabase_data();
}

// The windows open on a base that cannot be written, say so at once and go on.
void TestDamagedDatabase::protectedDatabaseStartsReadOnly() {
    QFETCH(bool, directoryProtected);
    if (!test::canRunUnprivileged())
        QSKIP(
            "root's rights cannot be dropped here (setpriv, or a build the user nobody can reach)");
    test::TempDatabase tmp;
    seed(tmp);
    tmp.close();
    const QByteArray bytesBefore = test::fileBytes(tmp.path());
    Permissions restore{tmp.dir(), tmp.path()};
    QVERIFY(test::giveToProgramUser(tmp.dir()) && test::giveToProgramUser(tmp.path()));
    QVERIFY(test::setMode(tmp.dir(), directoryProtected ? 0555 : 0755));
    QVERIFY(test::setMode(tmp.path(), directoryProtected ? 0644 : 0444));

    QProcess program;
    test::startVemo(program, {QStringLiteral("--db"), tmp.path()}, true);
    const QString err = waitForMessage(program, QStringLiteral("seront refusés."));
    const bool running = program.state() == QProcess::Running;
    stop(program);
    QVERIFY2(running, qPrintable(err));
    QVERIFY2(err.startsWith(QStringLiteral("La base de données\n%1\nest en lecture seule : %2")
                                .arg(QDir::toNativeSeparators(tmp.path()),
                                     directoryProtected
                                         ? QStringLiteral("son dossier est protégé en écriture.")
                                         : QStringLiteral("le fichier est protégé en écriture."))),
             qPrintable(err));
    QCOMPARE(test::fileBytes(tmp.path()), bytesBefore);
}

void TestDamagedDatabase::heldByAnotherConnection_data() {
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("message");
    // Another program writing: the base can be read, the import waits for its turn in vain.
    QTest::newRow("another writer") << "BEGIN IMMEDIATE"
                                    << "La mise à jour avec le fichier";
    // Another program holding the whole file: not even the opening can read it.
    QTest::newRow("another program holding all") << "BEGIN EXCLUSIVE" << kCannotOpen;
}

void TestDamagedDatabase::heldByAnotherConnection() {
    QFETCH(QString, begin);
    QFETCH(QString, message);
    test::TempDatabase tmp;
    seed(tmp);
    const QString day = writeDay(tmp.dir());
    const test::TableDigests before = test::tableDigests(tmp.db());

    std::unique_ptr<Database> other = Database::open(tmp.path());
    other->exec(begin);
    // Written, not yet committed: the import must neither see it nor wait for it for ever.
    other->exec(QStringLiteral("UPDATE parms SET nb_rec = 7"));
    const test::Run run = test::runVemo(test::importArgs(day, tmp.path()));
    other->exec(QStringLiteral("ROLLBACK"));
    other.reset();

    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Erreur 5 : database is locked")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("La base de données est occupée par un autre "
                                             "programme : réessayez quand il l'aura libérée.")),
             qPrintable(run.err));
    QVERIFY(test::tableDigests(tmp.db()) == before);

    // Once the other program is done, the same import goes through.
    const test::Run again = test::runVemo(test::importArgs(day, tmp.path()));
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(50));
}

void TestDamagedDatabase::lockFileLeftEmpty_data() {
    QTest::addColumn<bool>("headless");
    QTest::addColumn<bool>("writerAlive");
    QTest::newRow("headless, writer gone") << true << false;
    QTest::newRow("window, writer gone") << false << false;
    QTest::newRow("headless, writer still there") << true << true;
    QTest::newRow("window, writer still there") << false << true;
}

// A program killed as it wrote its lock file leaves it empty: once its writer is gone, it
// must not keep the base closed for ever.
void TestDamagedDatabase::lockFileLeftEmpty() {
    QFETCH(bool, headless);
    QFETCH(bool, writerAlive);
    test::TempDatabase tmp;
    seed(tmp);
    const QString day = writeDay(tmp.dir());
    const QString lockPath = DatabaseLock::lockPathFor(tmp.path());
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    if (writerAlive) // it holds the system's lock on the file, as a program writing it does
        QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    else
        lock.close();

    QProcess program;
    test::startVemo(program, headless ? test::importArgs(day, tmp.path())
                                      : QStringList{QStringLiteral("--db"), tmp.path()});
    test::Run run;
    if (headless || writerAlive) {
        run = test::finishVemo(program);
    } else {
        // The window took the lock over: its own process id is in the file.
        const QByteArray holder = QByteArray::number(program.processId()) + '\n';
        QTRY_VERIFY_WITH_TIMEOUT(test::fileBytes(lockPath).startsWith(holder) ||
                                     program.state() == QProcess::NotRunning,
                                 60000);
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
        stop(program);
        return;
    }
    if (writerAlive) {
        QCOMPARE(run.exitCode, headless ? 2 : 1);
        QVERIFY2(run.err.contains(test::busyText(tmp.path())), qPrintable(run.err));
        QCOMPARE(test::fileBytes(lockPath), QByteArray());
    } else {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(50));
        QVERIFY(!QFile::exists(lockPath));
    }
}

void TestDamagedDatabase::staleLockOfAnotherUser_data() {
    QTest::addColumn<bool>("asRoot");    // else as a user who is not root, on a lock of root's
    QTest::addColumn<QString>("holder"); // "gone", "no one" (an empty file) or "running"
    QTest::addColumn<bool>("headless");
    QTest::newRow("root, lock of nobody, its program gone") << true << "gone" << true;
    QTest::newRow("root, lock of nobody naming no one") << true << "no one" << true;
    QTest::newRow("root, lock of nobody, its program still there") << true << "running" << true;
    QTest::newRow("user, lock of root, its program gone") << false << "gone" << true;
    QTest::newRow("user, lock of root naming no one") << false << "no one" << true;
    QTest::newRow("user, lock of root, its program still there") << false << "running" << true;
    QTest::newRow("user, lock of root, its program gone, window") << false << "gone" << false;
}

// A lock file that another user's program left behind: taken over once that program is gone,
// whoever may write the file; kept while it runs.
void TestDamagedDatabase::staleLockOfAnotherUser() {
    QFETCH(bool, asRoot);
    QFETCH(QString, holder);
    QFETCH(bool, headless);
    if (!test::runningAsRoot())
        QSKIP("a lock file of another user can only be made by root");
    if (!asRoot && !test::canRunUnprivileged())
        QSKIP("root's rights cannot be dropped here (setpriv, or a build the user nobody can "
              "reach)");
    test::TempDatabase tmp;
    seed(tmp);
    tmp.close();
    const QString day = writeDay(tmp.dir());
    Permissions restore{tmp.dir(), tmp.path()};
    if (!asRoot)
        QVERIFY(test::giveToProgramUser(tmp.dir()) && test::giveToProgramUser(tmp.path()));

    // A program that runs, and is root's: this test.
    qint64 pid = QCoreApplication::applicationPid();
    QString holderName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (holder == QLatin1String("gone")) {
        QProcess ended;
        ended.start(QStringLiteral("true"), QStringList());
        QVERIFY(ended.waitForStarted());
        pid = ended.processId();
        holderName = QStringLiteral("vemo");
        QVERIFY(ended.waitForFinished());
    }
    const QString lockPath = DatabaseLock::lockPathFor(tmp.path());
    const QByteArray lockBytes = holder == QLatin1String("no one")
                                     ? QByteArray()
                                     : QByteArray::number(pid) + '\n' +
                                           QFile::encodeName(holderName) + '\n' +
                                           QSysInfo::machineHostName().toUtf8() + '\n';
    QVERIFY(test::writeBytes(lockPath, lockBytes));
    if (asRoot) // a file root may write, whose owner is another user
        QVERIFY(::chown(QFile::encodeName(lockPath).constData(), test::kUnprivilegedId,
                        test::kUnprivilegedId) == 0);
    QVERIFY(test::setMode(lockPath, 0644));

    QProcess program;
    test::startVemo(program,
                    headless ? test::importArgs(day, tmp.path())
                             : QStringList{QStringLiteral("--db"), tmp.path()},
                    !asRoot);
    if (!headless) {
        // The window took the lock over: its own process id is in the file.
        const QByteArray taken = QByteArray::number(program.processId()) + '\n';
        QTRY_VERIFY_WITH_TIMEOUT(test::fileBytes(lockPath).startsWith(taken) ||
                                     program.state() == QProcess::NotRunning,
                                 60000);
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
        stop(program);
        return;
    }
    const test::Run run = test::finishVemo(program);
    tmp.reopen();
    if (holder == QLatin1String("running")) {
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err.trimmed(), test::busyText(tmp.path()));
        QCOMPARE(test::fileBytes(lockPath), lockBytes);
        QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(30));
    } else {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(50));
        QVERIFY(!QFile::exists(lockPath));
    }
}

// The headless import on a base whose disk fills up meanwhile (a small filesystem of its
// own, in a mount namespace of its own so that nothing is left mounted).
void TestDamagedDatabase::diskFullDuringImport() {
    if (!test::runningAsRoot() ||
        QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        QSKIP("mounting a small filesystem needs root and unshare");
    test::TempDatabase tmp;
    seed(tmp);
    tmp.fillRanking(QStringLiteral("vemo_jour"), 20000, QStringLiteral("Grand"));
    tmp.close();
    const QString day = writeDay(tmp.dir(), 20000);
    const test::TableDigests before = test::tableDigests(tmp.path());
    const qint64 size = QFileInfo(tmp.path()).size();
    const QString mountPoint = QDir(tmp.dir()).filePath(QStringLiteral("petit disque"));
    QVERIFY(QDir().mkdir(mountPoint));
    const QString out = QDir(tmp.dir()).filePath(QStringLiteral("retour"));
    QVERIFY(QDir().mkdir(out));

    // Room for the base and a little more: not for its journal and a new day.
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=%1k tmpfs \"$1\" || exit 90\n"
                       "cp \"$2\" \"$1/base.mdb\" || exit 91\n"
                       "\"$4\" --import \"$3\" --db \"$1/base.mdb\" 2>\"$5/err\" >\"$5/out\"\n"
                       "status=$?\n"
                       "cp \"$1\"/base.mdb* \"$5\"/\n"
                       "exit $status\n")
            .arg(size / 1024 + 160);
    QProcess shell;
    shell.setProcessEnvironment(test::programEnvironment());
    shell.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                 QStringLiteral("sh"), mountPoint, tmp.path(), day, QStringLiteral(VEMO_EXECUTABLE),
                 out});
    const test::Run run = test::finishVemo(shell);
    if (run.exitCode == 90)
        QSKIP("no small filesystem can be mounted here");
    const QString err = QString::fromLocal8Bit(test::fileBytes(out + QStringLiteral("/err")));
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(err.contains(QStringLiteral("Erreur 13 : database or disk is full")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("Le disque est plein : libérez de la place, puis "
                                         "recommencez.")),
             qPrintable(err));
    QVERIFY2(err.contains(kCancelled), qPrintable(err));
    // What was on the full disk, journal included if one was left, is the base as it was.
    const QString back = out + QStringLiteral("/base.mdb");
    QCOMPARE(test::integrityCheck(back), QStringLiteral("ok"));
    QVERIFY(test::tableDigests(back) == before);
}

QTEST_GUILESS_MAIN(TestDamagedDatabase)
#include "test_damaged_database.moc"
