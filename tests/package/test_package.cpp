// The Debian package, unpacked into a scratch root: what it installs, and the installed program
// run with a scratch home, its base made from the template on first use and kept afterwards.
#include "store/database.h"
#include "support/test_db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;

namespace {

struct Run {
    int status = -1; // -1: did not end normally in time
    QString out;
    QString err;
};

Run runTool(const QString& program, const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
            int timeoutMs = 120000) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray digestOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

qint64 rowsOf(const QString& databasePath, const QString& table) {
    const std::unique_ptr<Database> db = Database::open(databasePath);
    Statement count = db->prepare(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    count.step();
    return count.int64(0);
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void oneProgram();
    void controlFields();
    void baseMadeOnFirstUseAndKept();
    void dbOptionLeavesTheDataDirectoryAlone();
    void dataDirectoryThatCannotBeMade_data();
    void dataDirectoryThatCannotBeMade();

private:
    QString installed(const QString& relative) const { return m_root.filePath(relative); }
    // The installed program's environment: a home of its own and no XDG_DATA_HOME.
    QProcessEnvironment homeAt(const QString& home) const;

    QTemporaryDir m_out;
    QTemporaryDir m_root;
    QString m_deb;
    QString m_arch;
};

void TestPackage::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
        QSKIP("dpkg-deb is missing: the package cannot be unpacked here");
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
        QSKIP("dpkg-shlibdeps (dpkg-dev) is missing: the package cannot be built here");
    const Run arch = runTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(arch.status, 0);
    m_arch = arch.out.trimmed();

    const Run cpack = runTool(QStringLiteral(VEMO_CPACK_COMMAND),
                              {QStringLiteral("--config"), QStringLiteral(VEMO_CPACK_CONFIG),
                               QStringLiteral("-B"), m_out.path()});
    QVERIFY2(cpack.status == 0, qPrintable(cpack.out + cpack.err));
    m_deb =
        m_out.filePath(QStringLiteral("vemo_%1_%2.deb").arg(QStringLiteral(VEMO_VERSION), m_arch));
    QVERIFY2(QFile::exists(m_deb), qPrintable(cpack.out));

    const Run unpack =
        runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root.path()});
    QVERIFY2(unpack.status == 0, qPrintable(unpack.err));
}

QProcessEnvironment TestPackage::homeAt(const QString& home) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.warning=false"));
    return env;
}

void TestPackage::installedFiles_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::newRow("program") << "usr/bin/vemo"
                             << "program";
    QTest::newRow("base maker") << "usr/bin/vemo_mkdb"
                                << "program";
    QTest::newRow("desktop entry") << "usr/share/applications/fr.vemo.vemo.desktop"
                                   << "text";
    QTest::newRow("scalable icon") << "usr/share/icons/hicolor/scalable/apps/vemo.svg"
                                   << "text";
    QTest::newRow("48 px icon") << "usr/share/icons/hicolor/48x48/apps/vemo.png"
                                << "png";
    QTest::newRow("AppStream metadata") << "usr/share/metainfo/fr.vemo.vemo.metainfo.xml"
                                        << "text";
    QTest::newRow("manual page") << "usr/share/man/man1/vemo.1.gz"
                                 << "gzip";
    QTest::newRow("manual page of vemo_mkdb") << "usr/share/man/man1/vemo_mkdb.1.gz"
                                              << "gzip";
    QTest::newRow("French manual page") << "usr/share/man/fr/man1/vemo.1.gz"
                                        << "gzip";
    QTest::newRow("French manual page of vemo_mkdb") << "usr/share/man/fr/man1/vemo_mkdb.1.gz"
                                                     << "gzip";
    QTest::newRow("template base") << "usr/share/vemo/vemo - base.mdb"
                                   << "sqlite";
    QTest::newRow("copyright") << "usr/share/doc/vemo/copyright"
                               << "text";
    QTest::newRow("daily service") << "usr/lib/systemd/user/vemo-quotidien.service"
                                   << "unit";
    QTest::newRow("daily timer") << "usr/lib/systemd/user/vemo-quotidien.timer"
                                 << "unit";
    QTest::newRow("hourly service") << "usr/lib/systemd/user/vemo-horaire.service"
                                    << "unit";
    QTest::newRow("hourly timer") << "usr/lib/systemd/user/vemo-horaire.timer"
                                  << "unit";
    QTest::newRow("daily publication") << "usr/lib/systemd/user/vemo-publication.service"
                                       << "unit";
    QTest::newRow("changelog") << "usr/share/doc/vemo/changelog.gz"
                               << "gzip";
}

// One program: usr/bin holds vemo and vemo_mkdb, and nothing goes to usr/libexec.
void TestPackage::oneProgram() {
    QCOMPARE(QDir(installed(QStringLiteral("usr/bin"))).entryList(QDir::Files | QDir::System),
             (QStringList{QStringLiteral("vemo"), QStringLiteral("vemo_mkdb")}));
    QVERIFY(!QFileInfo::exists(installed(QStringLiteral("usr/libexec"))));
}

void TestPackage::installedFiles() {
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFile file(installed(path));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray start = file.read(16);
    QVERIFY(!start.isEmpty());
    if (kind == QLatin1String("program")) {
        QVERIFY(QFileInfo(file).isExecutable());
        QCOMPARE(start.left(4), QByteArray("\x7f"
                                           "ELF"));
    } else if (kind == QLatin1String("gzip")) {
        QCOMPARE(start.left(2), QByteArray("\x1f\x8b"));
    } else if (kind == QLatin1String("png")) {
        QCOMPARE(start.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    } else if (kind == QLatin1String("sqlite")) {
        QCOMPARE(start, QByteArray("SQLite format 3\0", 16));
    } else if (kind == QLatin1String("unit")) {
        // The daily run: the download first, persistent across a sleeping machine, and
        // never enabled by the package itself; the publication after it.
        const QByteArray unit = start + file.readAll();
        QVERIFY(unit.startsWith("[Unit]\n"));
        // The publication after it, skipped (not failed) when no publication file is set.
        const bool publication = unit.contains("ExecStart=/usr/bin/vemo --publier\n");
        QVERIFY(unit.contains("ExecStart=/usr/bin/vemo --telecharger\n") ||
                unit.contains("Persistent=true\n") || publication);
        // The daily run publishes its day; the hourly one writes no report, publishes nothing.
        if (unit.contains("ExecStart=/usr/bin/vemo --telecharger\n"))
            QCOMPARE(unit.contains("OnSuccess=vemo-publication.service\n"),
                     path.contains(QLatin1String("quotidien")));
        if (publication)
            QVERIFY(unit.contains("ConditionPathExists=%E/vemo/publication.ini\n"));
        QVERIFY(!QFileInfo::exists(installed(QStringLiteral("etc/systemd"))));
    }
}

void TestPackage::controlFields() {
    auto field = [this](const char* name) {
        return runTool(QStringLiteral("dpkg-deb"),
                       {QStringLiteral("-f"), m_deb, QLatin1String(name)})
            .out.trimmed();
    };
    QCOMPARE(field("Package"), QStringLiteral("vemo"));
    QCOMPARE(field("Version"), QStringLiteral(VEMO_VERSION));
    QCOMPARE(field("Architecture"), m_arch);
    QCOMPARE(field("Section"), QStringLiteral("science"));
    QVERIFY(!field("Maintainer").isEmpty());
    // Computed from the binaries, not written by hand.
    const QString depends = field("Depends");
    for (const char* library : {"libqt6widgets6", "libqt6charts6", "libsqlite3-0"})
        QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends));
    // Qt's dialogs, buttons and menus in French: the translations are a dependency.
    const QStringList dependencies = depends.split(QStringLiteral(", "));
    QVERIFY2(dependencies.contains(QStringLiteral("qt6-translations-l10n")), qPrintable(depends));
    // Emoji in members' names drawn in colour, not as empty boxes.
    QCOMPARE(field("Recommends"), QStringLiteral("fonts-noto-color-emoji"));
    QVERIFY2(
        field("Description")
            .startsWith(QStringLiteral("suivi quotidien des membres d'une équipe Folding@Home\n")),
        qPrintable(field("Description")));
}

void TestPackage::baseMadeOnFirstUseAndKept() {
    QTemporaryDir home;
    const QProcessEnvironment env = homeAt(home.path());
    const QString base = home.filePath(QStringLiteral(".local/share/vemo/vemo - base.mdb"));
    const QString shipped = installed(QStringLiteral("usr/share/vemo/vemo - base.mdb"));
    const QByteArray shippedDigest = digestOf(shipped);

    const Run import = runTool(
        installed(QStringLiteral("usr/bin/vemo")),
        {QStringLiteral("--import"), test::dataFile(QStringLiteral("jour_court.txt"))}, env);
    QVERIFY2(import.status == 0, qPrintable(import.err));
    QVERIFY(QFile::exists(base));
    const qint64 imported = rowsOf(base, QStringLiteral("vemo_jour"));
    QVERIFY(imported > 0);
    QVERIFY2(import.out.contains(QStringLiteral("Lignes chargées : %1").arg(imported)),
             qPrintable(import.out));
    QCOMPARE(digestOf(shipped), shippedDigest); // the template itself is never written
    QCOMPARE(rowsOf(shipped, QStringLiteral("vemo_jour")), 0);

    // A second run opens the same base: the day imported by the first one is still there.
    const QString csv = home.filePath(QStringLiteral("progression.csv"));
    const Run report = runTool(installed(QStringLiteral("usr/bin/vemo")),
                               {QStringLiteral("--progression"), csv}, env);
    QVERIFY2(report.status == 0, qPrintable(report.err));
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The header and one row a member: the file lists "Inconnu" twice, one member.
    QCOMPARE(written.readAll().count('\n'), imported);
    QCOMPARE(rowsOf(base, QStringLiteral("vemo_jour")), imported);
}

void TestPackage::dbOptionLeavesTheDataDirectoryAlone() {
    QTemporaryDir home;
    const QProcessEnvironment env = homeAt(home.path());
    const QString other = home.filePath(QStringLiteral("équipe 2.mdb"));
    QCOMPARE(runTool(installed(QStringLiteral("usr/bin/vemo_mkdb")), {other}, env).status, 0);

    const Run import = runTool(installed(QStringLiteral("usr/bin/vemo")),
                               {QStringLiteral("--db"), other, QStringLiteral("--import"),
                                test::dataFile(QStringLiteral("jour_court.txt"))},
                               env);
    QVERIFY2(import.status == 0, qPrintable(import.err));
    QVERIFY(rowsOf(other, QStringLiteral("vemo_jour")) > 0);
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".local/share/vemo"))));
}

void TestPackage::dataDirectoryThatCannotBeMade_data() {
    QTest::addColumn<bool>("windows");
    QTest::addColumn<int>("status");
    QTest::newRow("headless command") << false << 2;
    QTest::newRow("main window") << true << 1;
}

void TestPackage::dataDirectoryThatCannotBeMade() {
    QFETCH(bool, windows);
    QFETCH(int, status);
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral(".local")));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the directory should be
    blocker.close();
    const QString csv = home.filePath(QStringLiteral("progression.csv"));
    QProcessEnvironment env = homeAt(home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VEMO_MESSAGES_TO_STDERR"), QStringLiteral("1"));

    const Run run =
        runTool(installed(QStringLiteral("usr/bin/vemo")),
                windows ? QStringList() : QStringList{QStringLiteral("--progression"), csv}, env);
    QCOMPARE(run.status, status);
    const QString prefix = QFileInfo(m_root.path()).canonicalFilePath();
    QCOMPARE(run.err,
             QStringLiteral("Impossible de créer la base de données\n%1\nà partir du modèle\n%2\n\n"
                            "Le dossier %3 ne peut pas être créé.\n")
                 .arg(home.filePath(QStringLiteral(".local/share/vemo/vemo - base.mdb")),
                      prefix + QStringLiteral("/usr/share/vemo/vemo - base.mdb"),
                      home.filePath(QStringLiteral(".local/share/vemo"))));
    QVERIFY(!QFile::exists(csv));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
