// Where the base lives when no --db is given: beside a program run from its build directory or
// a copied folder, in the user's data directory for an installed one, made from its template.
#include "app/default_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;

namespace {

const QByteArray kTemplateBytes("SQLite format 3\0 the shipped empty base", 40);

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
    // A copied folder holds its base beside the program, and no template two levels up.
    QTest::newRow("copied folder") << "copie/vemo"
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
        QVERIFY(writeFile(root.filePath(shipped), kTemplateBytes));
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
    QVERIFY(writeFile(shipped, kTemplateBytes));
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    qunsetenv("XDG_DATA_HOME");

    const DefaultDatabase base(root.filePath(QStringLiteral("usr/bin")));
    QCOMPARE(base.prepare(), QString());
    QCOMPARE(readFile(base.path()), kTemplateBytes);
    // The copy written aside took the base's name: nothing else is left in the directory.
    QCOMPARE(QDir(QFileInfo(base.path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("vemo - base.mdb")});
    QCOMPARE(readFile(shipped), kTemplateBytes);
}

void TestDefaultDatabase::anExistingBaseIsNeverReplaced() {
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/bin"))));
    QVERIFY(
        writeFile(root.filePath(QStringLiteral("usr/share/vemo/vemo - base.mdb")), kTemplateBytes));
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    qunsetenv("XDG_DATA_HOME");
    const DefaultDatabase base(root.filePath(QStringLiteral("usr/bin")));
    QVERIFY(writeFile(base.path(), "the team's data"));

    QCOMPARE(base.prepare(), QString());
    QCOMPARE(base.prepare(), QString());
    QCOMPARE(readFile(base.path()), QByteArray("the team's data"));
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
    QTest::newRow("template missing")
        << "template"
        << "Le modèle ne peut pas être lu : No such file or directory";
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
        QVERIFY(writeFile(shipped, kTemplateBytes));
    if (kind == QLatin1String("directory"))
        QVERIFY(writeFile(root.filePath(QStringLiteral("home/.local")), "not a directory"));

    QCOMPARE(
        copyTemplateDatabase(shipped, target),
        QStringLiteral("Impossible de créer la base de données\n%1\nà partir du modèle\n%2\n\n")
                .arg(target, shipped) +
            QString(reason).replace(QLatin1String("%1"), dataDir));
    QVERIFY(!QFile::exists(target));
}

QTEST_GUILESS_MAIN(TestDefaultDatabase)
#include "test_default_database.moc"
