// The built program run as a process: command line, start-up failures, one program per database.
#include "store/database.h"
#include "store/database_lock.h"
#include "store/settings_store.h"
#include "support/busy_text.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;

namespace {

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
    void oneProgramPerDatabaseWhateverThePath_data();
    void oneProgramPerDatabaseWhateverThePath();
    void makeDatabase_data();
    void makeDatabase();
    void aloneInItsDirectory_data();
    void aloneInItsDirectory();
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
    QTest::newRow("an option as the report's file")
        << QStringList{"--progression", "--help"}
        << "L'option --progression attend une valeur, pas « --help » : ce qui commence par un "
           "tiret se lit comme une option.\nPour un fichier de ce nom, écrivez ./--help";
    QTest::newRow("an option as the base")
        << QStringList{"--db", "--import", "jour.txt"}
        << "L'option --db attend une valeur, pas « --import » : ce qui commence par un tiret se "
           "lit comme une option.\nPour un fichier de ce nom, écrivez ./--import";
    QTest::newRow("a short option as the daily file")
        << QStringList{"--import", "-h"}
        << "L'option --import attend une valeur, pas « -h » : ce qui commence par un tiret se "
           "lit comme une option.\nPour un fichier de ce nom, écrivez ./-h";
    QTest::newRow("a lone dash")
        << QStringList{"--progression", "-"}
        << "L'option --progression attend une valeur, pas « - » : ce qui commence par un tiret "
           "se lit comme une option.\nPour un fichier de ce nom, écrivez ./-";
    QTest::newRow("--db twice") << QStringList{"--db", "a.mdb", "--db", "b.mdb"}
                                << "L'option --db est donnée deux fois.";
    QTest::newRow("--progression twice")
        << QStringList{"--progression", "a.csv", "--db", "x.mdb", "--progression", "b.csv"}
        << "L'option --progression est donnée deux fois.";
    QTest::newRow("a file where an option goes")
        << QStringList{"jour.txt"} << "Option inconnue : jour.txt";
    QTest::newRow("import and progression")
        << QStringList{"--import", "jour.txt", "--progression", "p.csv"}
        << "--import et --progression ne vont pas ensemble.";
    QTest::newRow("a team number past 32 bits")
        << QStringList{"--import", "jour.txt", "--equipe", "4294967296"}
        << "Numéro d'équipe « 4294967296 » non valable : un nombre entier de 0 à 4294967295 est "
           "attendu.";
    QTest::newRow("a team number in words")
        << QStringList{"--import", "jour.txt", "--equipe", "douze"}
        << "Numéro d'équipe « douze » non valable : un nombre entier de 0 à 4294967295 est "
           "attendu.";
    QTest::newRow("a team number without an import")
        << QStringList{"--equipe", "51234"}
        << "--equipe va avec --import, --historique, --equipes, --mois, --objectif, "
           "--telecharger, --rapport, --json ou --signature.";
    QTest::newRow("a month that is no month")
        << QStringList{"--mois", "2025-13", "mois.csv"}
        << "Mois « 2025-13 » non valable : AAAA-MM est attendu, par exemple 2025-03.";
    QTest::newRow("a month without its file")
        << QStringList{"--mois", "2025-03"} << "--mois attend AAAA-MM puis FICHIER.csv.";
    QTest::newRow("a month with two files") << QStringList{"--mois", "2025-03", "a.csv", "b.csv"}
                                            << "--mois attend AAAA-MM puis FICHIER.csv.";
    QTest::newRow("a file after a command of one value")
        << QStringList{"--tableau", "t.csv", "u.csv"} << "Option inconnue : u.csv";
    QTest::newRow("all crossings without the teams")
        << QStringList{"--toutes"} << "--toutes va avec --equipes.";
    QTest::newRow("a goal without its date")
        << QStringList{"--objectif", "points=5000"} << "--objectif demande --date.";
    QTest::newRow("a goal that is no goal")
        << QStringList{"--objectif", "score=5", "--date", "01/01/2030"}
        << "Objectif « score=5 » non valable : points=N ou rang=N est attendu, N un nombre "
           "entier à partir de 1.";
    QTest::newRow("a goal's date that is no date")
        << QStringList{"--objectif", "rang=3", "--date", "2030-01-01"}
        << "Date « 2030-01-01 » non valable : JJ/MM/AAAA est attendu.";
    QTest::newRow("hours that are no number")
        << QStringList{"--releves", "releves.csv", "--heures", "deux"}
        << "Nombre d'heures « deux » non valable : un nombre entier de 1 à 87840 est attendu.";
    QTest::newRow("no hour") << QStringList{"--releves", "releves.csv", "--heures", "0"}
                             << "Nombre d'heures « 0 » non valable : un nombre entier de 1 à "
                                "87840 est attendu.";
    QTest::newRow("a member's goal in ranks")
        << QStringList{"--objectif", "rang=3", "--date", "01/01/2030", "--plieur", "Zoé"}
        << "Un rang parmi toutes les équipes est un objectif d'équipe : --plieur va avec "
           "points=N.";
}

void TestApp::wrongArguments() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Run where nothing else is, so that a file written in error shows.
    QTemporaryDir dir;
    const test::Run run = test::runProgramIn(QStringLiteral(VEMO_EXECUTABLE), args, dir.path());
    QCOMPARE(run.exitCode, 64);
    QVERIFY2(run.err.startsWith(message + QLatin1Char('\n')), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("Utilisation : vemo")));
    QCOMPARE(run.out, QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList());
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
    QCOMPARE(second.err.trimmed(), test::busyText(tmp.path()));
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

// Two programs on one base through two paths: the second is refused.
void TestApp::oneProgramPerDatabaseWhateverThePath_data() {
    QTest::addColumn<QString>("way"); // how the second program names the base
    QTest::addColumn<bool>("headless");
    for (const char* way : {"link to the file", "link to its directory", "another spelling"}) {
        QTest::addRow("%s, window", way) << QString::fromUtf8(way) << false;
        QTest::addRow("%s, import", way) << QString::fromUtf8(way) << true;
    }
}

void TestApp::oneProgramPerDatabaseWhateverThePath() {
    QFETCH(QString, way);
    QFETCH(bool, headless);
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    tmp.close();
    const QDir dir(tmp.dir());
    QVERIFY(dir.mkdir(QStringLiteral("x")));
    QString other;
    if (way == QLatin1String("link to the file")) {
        other = dir.filePath(QStringLiteral("x/lien.mdb"));
        QVERIFY(QFile::link(tmp.path(), other));
    } else if (way == QLatin1String("link to its directory")) {
        QVERIFY(QFile::link(tmp.dir(), dir.filePath(QStringLiteral("x/dossier"))));
        other = dir.filePath(QStringLiteral("x/dossier/vemo - base.mdb"));
    } else {
        other = dir.filePath(QStringLiteral("x/../vemo - base.mdb"));
    }
    const QString day = dir.filePath(QStringLiteral("jour.txt"));
    QVERIFY(QFile::copy(test::dataFile(QStringLiteral("jour_court.txt")), day));

    QProcess first;
    test::startVemo(first, {QStringLiteral("--db"), tmp.path()});
    QVERIFY(first.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(tmp.path()), first.processId(), 60000);

    const test::Run second = test::runVemo(
        headless ? QStringList{QStringLiteral("--import"), day, QStringLiteral("--db"), other}
                 : QStringList{QStringLiteral("--db"), other});
    first.kill();
    QVERIFY(first.waitForFinished());
    tmp.reopen();
    QCOMPARE(second.exitCode, headless ? 2 : 1);
    QCOMPARE(second.err.trimmed(), test::busyText(other));
    QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), 0); // nothing imported
}

// args: "FILE" stands for a file in an empty directory, "DB" for a base already there.
void TestApp::makeDatabase_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");  // its first line
    QTest::addColumn<bool>("written"); // FILE is a fresh base afterwards
    QTest::newRow("a new base") << QStringList{"FILE"} << 0 << ""
                                << "" << true;
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Utilisation : vemo_mkdb FICHIER"
                            << "" << false;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "Utilisation : vemo_mkdb FICHIER"
                        << "" << false;
    QTest::newRow("a base already there") << QStringList{"DB"} << 1 << ""
                                          << "Le fichier" << false;
    QTest::newRow("no file") << QStringList{} << 64 << ""
                             << "Le nom du fichier à écrire manque." << false;
    QTest::newRow("two files") << QStringList{"FILE", "autre.mdb"} << 64 << ""
                               << "Un seul fichier à la fois." << false;
    QTest::newRow("an unknown option") << QStringList{"--force", "FILE"} << 64 << ""
                                       << "Option inconnue : --force" << false;
    QTest::newRow("a lone dash") << QStringList{"-"} << 64 << ""
                                 << "Option inconnue : -" << false;
}

void TestApp::makeDatabase() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(bool, written);
    QTemporaryDir dir;
    test::TempDatabase existing;
    existing.setSettings(existing.dir(), 25);
    existing.close();
    const QByteArray existingBytes = [&] {
        QFile file(existing.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString file = dir.filePath(QStringLiteral("neuve.mdb"));
    args.replaceInStrings(QStringLiteral("FILE"), file);
    args.replaceInStrings(QStringLiteral("DB"), existing.path());

    const test::Run run =
        test::runProgramIn(QStringLiteral(VEMO_MKDB_EXECUTABLE), args, dir.path());
    QCOMPARE(run.exitCode, status);
    QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out + QLatin1Char('\n')),
             qPrintable(run.out));
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.startsWith(err + QLatin1Char('\n')),
             qPrintable(run.err));
    if (status == 64)
        QVERIFY(run.err.contains(QStringLiteral("Utilisation : vemo_mkdb FICHIER")));
    if (status == 1)
        QCOMPARE(run.err, QStringLiteral("Le fichier\n%1\nexiste déjà : il n'est pas remplacé.\n")
                              .arg(existing.path()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             written ? QStringList{QStringLiteral("neuve.mdb")} : QStringList());
    if (written)
        QCOMPARE(Database::open(file)->prepare(QStringLiteral("SELECT path FROM parms")).step(),
                 true);
    QFile again(existing.path());
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), existingBytes); // never replaced
}

// `vemo` copied alone into a directory is the whole program: the commands that only read the
// base and those that draw run there as they do installed.
void TestApp::aloneInItsDirectory_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("written");
    QTest::newRow("the member table") << QStringList{"--tableau", "OUT"} << 3 << true;
    QTest::newRow("a picture, with an empty history")
        << QStringList{"--graphique", "OUT"} << 3 << false;
    QTest::newRow("an HTML report")
        << QStringList{"--rapport", "OUT", "--format", "html"} << 3 << true;
}

void TestApp::aloneInItsDirectory() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString alone = dir.filePath(QStringLiteral("vemo"));
    QVERIFY(QFile::copy(QStringLiteral(VEMO_EXECUTABLE), alone));
    test::TempDatabase db;
    db.close();
    const QString out = dir.filePath(QStringLiteral("sortie"));
    args.replaceInStrings(QStringLiteral("OUT"), out);
    args << QStringLiteral("--db") << db.path();
    const test::Run run = test::runProgramIn(alone, args, dir.path());
    QCOMPARE(run.exitCode, status);
    QCOMPARE(QFile::exists(out), written);
}

QTEST_MAIN(TestApp)
#include "test_app.moc"
