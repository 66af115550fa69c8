// The built program run as a process: command line, start-up failures, one program per database.
#include "store/database.h"
#include "store/database_lock.h"
#include "store/settings_store.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace vemo;

namespace {

// What a second program on the same database says, as the user reads it.
QString busyText(const QString& databasePath) {
    return QStringLiteral("La base de données\n%1\nest déjà utilisée par un autre vemo.\n"
                          "Fermez-le avant d'en lancer un autre.")
        .arg(QDir::toNativeSeparators(databasePath));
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
    const test::Run run = test::runVemo({QStringLiteral("--help")});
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
    const test::Run run = test::runVemo(args);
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
    const test::Run run = test::runVemo({QStringLiteral("--db"), path});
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
    test::startVemo(first, {QStringLiteral("--db"), tmp.path()});
    QVERIFY(first.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(tmp.path()), first.processId(), 60000);

    const test::Run second = test::runVemo({QStringLiteral("--db"), tmp.path()});
    QCOMPARE(second.exitCode, 1);
    QCOMPARE(second.err.trimmed(), busyText(tmp.path()));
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
    test::startVemo(next, {QStringLiteral("--db"), tmp.path()});
    QVERIFY(next.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(tmp.path()), next.processId(), 60000);
    QCOMPARE(next.state(), QProcess::Running);
    next.kill();
    QVERIFY(next.waitForFinished());
    QCOMPARE(QString::fromLocal8Bit(next.readAllStandardError()), QString()); // no message
}

QTEST_MAIN(TestApp)
#include "test_app.moc"
