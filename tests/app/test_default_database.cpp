// Where the base lives when no --db is given: beside a program run from its build directory or
// a copied directory, in the user's data directory for an installed one, made from its template.
#include "store/database.h"
#include "store/default_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;

namespace {

// The bytes of the delivered empty base, as the package ships it.
QByteArray deliveredBase() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("modele.mdb"));
    Database::createFresh(path);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
const QByteArray& templateBytes() {
    static const QByteArray bytes = deliveredBase();
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDefaultDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void whereTheBaseLives_data();
    void whereTheBaseLives();
    void firstUseCopiesTheTemplate();
    void anExistingBaseIsNeverReplaced();
    void aProgramNotInstalledMakesNothing();
    void refusals_data();
    void refusals();
    void damagedTemplate_data();
    void damagedTemplate();
    void cutCopyLeftBefore();
    void dataDirectoryRules_data();
    void dataDirectoryRules();

private:
    QByteArray m_home;
    QByteArray m_dataHome;
};

void TestDefaultDatabase::init() {
    m_home = qgetenv("HOME");
    m_dataHome = qgetenv("XDG_DATA_HOME");
}

void TestDefaultDatabase::cleanup() {
    qputenv("HOME", m_home);
    if (m_dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_dataHome);
}

void TestDefaultDatabase::whereTheBaseLives_data() {
    QTest::addColumn<QString>("programDir"); // relative to the scratch root
    QTest::addColumn<QString>("shipped");    // the template's place, empty for none
    QTest::addColumn<QString>("dataHome");   // XDG_DATA_HOME, empty for unset
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected"); // relative to the scratch root

    QTest::newRow("build directory") << "build"
                                     << ""
                                     << "" << false << "build/vemo - base.mdb";
    // A copied directory holds its base beside the program, and no template two levels up.
    QTest::newRow("copied directory") << "copie/vemo"
                                      << "copie/vemo/vemo - base.mdb"
                                      << "" << false << "copie/vemo/vemo - base.mdb";
    QTest::newRow("share directory without the template")
        << "usr/bin"
        << "usr/share/vemo/autre.mdb"
        << "" << false << "usr/bin/vemo - base.mdb";
    QTest::newRow("installed, default data directory")
        << "usr/bin"
        << "usr/share/vemo/vemo - base.mdb"
        << "" << true << "home/.local/share/vemo/vemo - base.mdb";
    QTest::newRow("installed, XDG_DATA_HOME set")
        << "usr/bin"
        << "usr/share/vemo/vemo - base.mdb"
        << "données" << true << "données/vemo/vemo - base.mdb";
    QTest::newRow("installed elsewhere") << "opt/vemo/bin"
                                         << "opt/vemo/share/vemo/vemo - base.mdb"
                                         << "" << true << "home/.local/share/vemo/vemo - base.mdb";
}

void TestDefaultDatabase::whereTheBaseLives() {
    QFETCH(QString, programDir);
    QFETCH(QString, shipped);
    QFETCH(QString, dataHome);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath(programDir)));
    if (!shipped.isEmpty())
        QVERIFY(writeFile(root.filePath(shipped), templateBytes()));
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    if (dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(dataHome)));

    const DefaultDatabase base(root.filePath(programDir));
    QCOMPARE(base.installed(), installed);
    QCOMPARE(QDir::cleanPath(base.path()), root.filePath(expected));
    QCOMPARE(QDir::cleanPath(base.templatePath()), installed ? root.filePath(shipped) : QString());
}

void TestDefaultDatabase::firstUseCopiesTheTemplate() {
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/bin"))));
    const QString shipped = root.filePath(QStringLiteral("usr/share/vemo/vemo - base.mdb"));
    QVERIFY(writeFile(shipped, templateBytes()));
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    qunsetenv("XDG_DATA_HOME");

    const DefaultDatabase base(root.filePath(QStringLiteral("usr/bin")));
    QCOMPARE(base.prepare(), QString());
    QCOMPARE(readFile(base.path()), templateBytes());
    // The copy written aside took the base's name: nothing else is left in the directory.
    QCOMPARE(QDir(QFileInfo(base.path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("vemo - base.mdb")});
    QCOMPARE(readFile(shipped), templateBytes());
}

void TestDefaultDatabase::anExistingBaseIsNeverReplaced() {
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/bin"))));
    QVERIFY(writeFile(root.filePath(QStringLiteral("usr/share/vemo/vemo - base.mdb")),
                      templateBytes()));
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    qunsetenv("XDG_DATA_HOME");
    const DefaultDatabase base(root.filePath(QStringLiteral("usr/bin")));
    // The team's data: a base grown past the template's size.
    QByteArray teamData = templateBytes();
    teamData.append(QByteArray(8192, '\0'));
    QVERIFY(writeFile(base.path(), teamData));

    QCOMPARE(base.prepare(), QString());
    QCOMPARE(base.prepare(), QString());
    QCOMPARE(readFile(base.path()), teamData);
}

void TestDefaultDatabase::aProgramNotInstalledMakesNothing() {
    QTemporaryDir root;
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    const DefaultDatabase base(root.path());
    QCOMPARE(base.prepare(), QString());
    QVERIFY(!QFile::exists(base.path())); // opening it reports the missing file, as before
    QVERIFY(!QFile::exists(root.filePath(QStringLiteral("home"))));
}

void TestDefaultDatabase::refusals_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("template missing") << "template"
                                      << "Le modèle livré par le paquet vemo est absent.\n"
                                         "Réinstallez le paquet vemo (apt install --reinstall "
                                         "vemo).";
    // A file where the directory should be stops root as well as anyone.
    QTest::newRow("directory cannot be made") << "directory"
                                              << "Le dossier %1 ne peut pas être créé.";
}

void TestDefaultDatabase::refusals() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir root;
    QString shipped = root.filePath(QStringLiteral("share/vemo/vemo - base.mdb"));
    const QString dataDir = root.filePath(QStringLiteral("home/.local/share/vemo"));
    const QString target = dataDir + QStringLiteral("/vemo - base.mdb");
    if (kind == QLatin1String("template"))
        shipped = root.filePath(QStringLiteral("share/vemo/absent.mdb"));
    else
        QVERIFY(writeFile(shipped, templateBytes()));
    if (kind == QLatin1String("directory"))
        QVERIFY(writeFile(root.filePath(QStringLiteral("home/.local")), "not a directory"));

    QCOMPARE(
        copyTemplateDatabase(shipped, target),
        QStringLiteral("Impossible de créer la base de données\n%1\nà partir du modèle\n%2\n\n")
                .arg(target, shipped) +
            QString(reason).replace(QLatin1String("%1"), dataDir));
    QVERIFY(!QFile::exists(target));
}

void TestDefaultDatabase::damagedTemplate_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << QByteArray() << "est vide.";
    QTest::newRow("cut") << templateBytes().left(templateBytes().size() / 2)
                         << "est incomplet ou n'est pas une base de vemo";
    QTest::newRow("not a database") << QByteArray("SQLite format 3\0 but no more", 29)
                                    << "est incomplet ou n'est pas une base de vemo";
    QTest::newRow("another program's base") << QByteArray() << "no such table";
}

// Each damaged template: a message naming it and its package, and no base (nor a copy aside)
// left behind, so that the next start tries again.
void TestDefaultDatabase::damagedTemplate() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QTemporaryDir root;
    const QString shipped = root.filePath(QStringLiteral("share/vemo/vemo - base.mdb"));
    const QString dataDir = root.filePath(QStringLiteral("home/.local/share/vemo"));
    const QString target = dataDir + QStringLiteral("/vemo - base.mdb");
    if (QByteArray(QTest::currentDataTag()) == "another program's base") {
        QDir().mkpath(QFileInfo(shipped).absolutePath());
        QTemporaryDir other;
        const QString fresh = other.filePath(QStringLiteral("autre.mdb"));
        Database::createFresh(fresh);
        std::unique_ptr<Database> db = Database::open(fresh);
        db->exec(QStringLiteral("DROP TABLE vemo_jour"));
        db.reset();
        QVERIFY(QFile::copy(fresh, shipped));
    } else {
        QVERIFY(writeFile(shipped, bytes));
    }
    const QByteArray before = readFile(shipped);

    const QString message = copyTemplateDatabase(shipped, target);
    QVERIFY2(message.contains(shipped), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("paquet vemo")), qPrintable(message));
    QVERIFY2(message.contains(why), qPrintable(message));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(readFile(shipped), before);
}

// A base that an earlier version left half-copied blocks no longer in silence: the message says
// which file to remove, and nothing is removed for the user.
void TestDefaultDatabase::cutCopyLeftBefore() {
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/bin"))));
    QVERIFY(writeFile(root.filePath(QStringLiteral("usr/share/vemo/vemo - base.mdb")),
                      templateBytes()));
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    qunsetenv("XDG_DATA_HOME");
    const DefaultDatabase base(root.filePath(QStringLiteral("usr/bin")));
    const QByteArray cut = templateBytes().left(templateBytes().size() / 3);
    QVERIFY(writeFile(base.path(), cut));

    const QString message = base.prepare();
    QVERIFY2(message.contains(base.path()), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Supprimez ce fichier")), qPrintable(message));
    QCOMPARE(readFile(base.path()), cut);

    // Once removed, the next start makes the base whole.
    QVERIFY(QFile::remove(base.path()));
    QCOMPARE(base.prepare(), QString());
    QCOMPARE(readFile(base.path()), templateBytes());
}

void TestDefaultDatabase::dataDirectoryRules_data() {
    QTest::addColumn<QString>("home");     // relative to the scratch root; "-" for unset
    QTest::addColumn<QString>("dataHome"); // as given; "-" for unset
    QTest::addColumn<QString>("expected"); // relative to the scratch root; empty for none
    QTest::newRow("relative XDG_DATA_HOME ignored") << "home"
                                                    << "donnees"
                                                    << "home/.local/share/vemo/vemo - base.mdb";
    QTest::newRow("no HOME, no XDG_DATA_HOME") << "-"
                                               << "-"
                                               << "";
    QTest::newRow("no HOME, relative XDG_DATA_HOME") << "-"
                                                     << "donnees"
                                                     << "";
}

void TestDefaultDatabase::dataDirectoryRules() {
    QFETCH(QString, home);
    QFETCH(QString, dataHome);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/bin"))));
    QVERIFY(writeFile(root.filePath(QStringLiteral("usr/share/vemo/vemo - base.mdb")),
                      templateBytes()));
    if (home == QLatin1String("-"))
        qunsetenv("HOME");
    else
        qputenv("HOME", QFile::encodeName(root.filePath(home)));
    if (dataHome == QLatin1String("-"))
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));

    const DefaultDatabase base(root.filePath(QStringLiteral("usr/bin")));
    QVERIFY(base.installed());
    const QString message = base.prepare();
    if (expected.isEmpty()) {
        QCOMPARE(base.path(), QString());
        QVERIFY2(message.contains(QStringLiteral("HOME")), qPrintable(message));
    } else {
        QCOMPARE(message, QString());
        QCOMPARE(QDir::cleanPath(base.path()), root.filePath(expected));
        QCOMPARE(readFile(base.path()), templateBytes());
    }
    // Nothing made in the working directory for the relative name.
    QVERIFY(!QFileInfo::exists(QStringLiteral("donnees")));
}

QTEST_GUILESS_MAIN(TestDefaultDatabase)
#include "test_default_database.moc"
