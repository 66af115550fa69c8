// The built program run as a process: command line, start-up failures, one program per database.
#include "store/database.h"
#include "store/database_lock.h"
#include "store/settings_store.h"
#include "support/test_db.h"
#include "widgets/message_box.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace vemo;

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

QProcessEnvironment programEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(kMessagesToStderrVariable), QStringLiteral("1"));
    // Only the program's own messages on standard error, not the toolkit's warnings.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.warning=false"));
    return env;
}

void startProgram(QProcess& process, const QStringList& args) {
    process.setProcessEnvironment(programEnvironment());
    process.start(QStringLiteral(VEMO_EXECUTABLE), args);
}

// Runs the program to its end; a program that does not end is a failure of the caller's check.
Run runProgram(const QStringList& args) {
    QProcess process;
    startProgram(process, args);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The process id written in a database's lock file, or 0.
qint64 lockHolder(const QString& databasePath) {
    QFile file(DatabaseLock::lockPathFor(databasePath));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine().trimmed().toLongLong();
}

} // namespace

class TestApp : public QObject {
    Q_OBJECT
private slots:
    void helpInFrench();
    void wrongArguments_data();
    void wrongArguments();
    void openFailures_data();
    void openFailures();
    void oneProgramPerDatabase();
};

void TestApp::helpInFrench() {
    const Run run = runProgram({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(QStringLiteral("Utilisation : vemo")), qPrintable(run.out));
    QVERIFY(run.out.contains(QStringLiteral("--db FICHIER")));
    QVERIFY(run.out.contains(QStringLiteral("affiche cette aide")));
    QCOMPARE(run.err, QString());
}

void TestApp::wrongArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--bavard"} << "Option inconnue : --bavard";
    QTest::newRow("--db without its file")
        << QStringList{"--db"} << "L'option --db attend une valeur.";
}

void TestApp::wrongArguments() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run run = runProgram(args);
    QCOMPARE(run.exitCode, 64);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("Utilisation : vemo")));
}

void TestApp::openFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("engine");
    QTest::newRow("missing file") << "missing"
                                  << "Erreur 14 : unable to open database file";
    QTest::newRow("empty file") << "empty"
                                << "Erreur 26 : file is not a database";
    QTest::newRow("not a database") << "text"
                                    << "Erreur 26 : file is not a database";
    QTest::newRow("old Access file") << "jet"
                                     << "Erreur 26 : file is not a database";
    QTest::newRow("missing table") << "table"
                                   << "Erreur 1 : no such table: parms";
}

void TestApp::openFailures() {
    QFETCH(QString, kind);
    QFETCH(QString, engine);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("équipe - base.mdb"));
    if (kind == QLatin1String("table")) {
        Database::createFresh(path);
        Database::open(path)->exec(QStringLiteral("DROP TABLE parms"));
    } else if (kind != QLatin1String("missing")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            file.write("FOLDING@HOME\r\n1\t2\tDupont\t100\t3\r\n");
        if (kind == QLatin1String("jet"))
            file.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(4096, '\0'));
    }
    const Run run = runProgram({QStringLiteral("--db"), path});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("Impossible d'ouvrir la base de données")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(path), qPrintable(run.err));
    QVERIFY2(run.err.contains(engine), qPrintable(run.err));
    QVERIFY(!QFile::exists(DatabaseLock::lockPathFor(path))); // nothing written beside it
}

void TestApp::oneProgramPerDatabase() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    tmp.close();

    QProcess first;
    startProgram(first, {QStringLiteral("--db"), tmp.path()});
    QVERIFY(first.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(tmp.path()), first.processId(), 60000);

    const Run second = runProgram({QStringLiteral("--db"), tmp.path()});
    QCOMPARE(second.exitCode, 1);
    QCOMPARE(second.err.trimmed(), DatabaseLock::busyMessage(tmp.path()));
    {
        DatabaseLock lock(tmp.path());
        QVERIFY(!lock.acquire());
    }

    // A program that is killed leaves its lock file behind; it must not block the next start.
    const qint64 firstId = first.processId();
    first.kill();
    QVERIFY(first.waitForFinished());
    QCOMPARE(lockHolder(tmp.path()), firstId);
    QProcess next;
    startProgram(next, {QStringLiteral("--db"), tmp.path()});
    QVERIFY(next.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(tmp.path()), next.processId(), 60000);
    QCOMPARE(next.state(), QProcess::Running);
    next.kill();
    QVERIFY(next.waitForFinished());
    QCOMPARE(QString::fromLocal8Bit(next.readAllStandardError()), QString()); // no message
}

QTEST_MAIN(TestApp)
#include "test_app.moc"
