// Writing a whole file or nothing: what is written, what is refused, and a disk that fills.
#include "common/safe_file_write.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vemo;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString& dir) {
    QStringList names =
        QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

const QByteArray kEarlier = "earlier;file\r\n";
const QByteArray kNew = "\xEF\xBB\xBFPos;Plieur\r\n1;Zo\xC3\xA9\r\n";

} // namespace

class TestSafeFileWrite : public QObject {
    Q_OBJECT
private slots:
    void written_data();
    void written();
    void refused_data();
    void refused();
    void fullDevice();
};

// setUp names what is at the target before the write: "nothing", "file" (kEarlier, mode
// 0640), "link" (a symbolic link to such a file in another directory).
void TestSafeFileWrite::written_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("new file") << "nothing" << kNew;
    QTest::newRow("over an earlier file, its rights kept") << "file" << kNew;
    QTest::newRow("empty") << "file" << QByteArray();
    QTest::newRow("through a link, the link kept") << "link" << kNew;
}

void TestSafeFileWrite::written() {
    QFETCH(QString, setUp);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString target = dir.filePath(QStringLiteral("progression.csv"));
    const QString linked = elsewhere.filePath(QStringLiteral("réel.csv"));
    if (setUp == QLatin1String("file")) {
        QVERIFY(writeBytes(target, kEarlier));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
    }
    if (setUp == QLatin1String("link")) {
        QVERIFY(writeBytes(linked, kEarlier));
        QVERIFY(QFile::link(linked, target));
    }

    QString why;
    QVERIFY2(writeFileSafely(target, bytes, {}, &why), qPrintable(why));
    QCOMPARE(readAll(target), bytes);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("progression.csv")});
    if (setUp == QLatin1String("file"))
        QCOMPARE(modeOf(target), mode_t(0640));
    if (setUp == QLatin1String("link")) {
        QVERIFY(QFileInfo(target).isSymLink());
        QCOMPARE(readAll(linked), bytes);
        QCOMPARE(entries(elsewhere.path()), QStringList{QStringLiteral("réel.csv")});
    }
}

// protect names the protected file, relative to the directory; target is where the file is
// written, made as setUp says: "file" (kEarlier), "link to" or "hard link to" the protected
// file, "directory", "fifo", "read-only" (kEarlier, mode 0444), or nothing.
void TestSafeFileWrite::refused_data() {
    QTest::addColumn<QString>("protect");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("why");
    const QString isBase = QStringLiteral("Ce fichier est la base : rien n'y est écrit.");
    QTest::newRow("the protected file itself") << "base.mdb"
                                               << "base.mdb"
                                               << "" << isBase;
    QTest::newRow("by another spelling") << "base.mdb"
                                         << "./sous/../base.mdb"
                                         << "" << isBase;
    QTest::newRow("by a symbolic link") << "base.mdb"
                                        << "lien.csv"
                                        << "link to" << isBase;
    QTest::newRow("by a hard link") << "base.mdb"
                                    << "dur.csv"
                                    << "hard link to" << isBase;
    QTest::newRow("not there yet, by its name") << "absent-journal"
                                                << "absent-journal"
                                                << "nothing"
                                                << "Ce fichier est la base";
    QTest::newRow("a directory") << ""
                                 << "dossier.csv"
                                 << "directory"
                                 << "C'est un dossier, pas un fichier.";
    QTest::newRow("a fifo") << ""
                            << "tube.csv"
                            << "fifo"
                            << "C'est un tube (FIFO), pas un fichier ordinaire.";
    QTest::newRow("a device") << ""
                              << "full"
                              << "device"
                              << "C'est un périphérique, pas un fichier ordinaire.";
    QTest::newRow("a device, through a link") << ""
                                              << "lien.csv"
                                              << "link to a device"
                                              << "C'est un périphérique, pas un fichier ordinaire.";
    QTest::newRow("no such directory") << ""
                                       << "pas là/progression.csv"
                                       << "nothing"
                                       << "Le dossier n'existe pas.\nErreur système 2 : ";
    QTest::newRow("a file under a file")
        << ""
        << "fichier.csv/progression.csv"
        << "file under"
        << "Une partie du chemin n'est pas un dossier.\nErreur système 20 : ";
    if (geteuid() != 0) { // root may write anything
        QTest::newRow("a read-only file")
            << ""
            << "protégé.csv"
            << "read-only"
            << "Le fichier est protégé en écriture : il n'a pas été modifié.";
        QTest::newRow("a read-only directory")
            << ""
            << "progression.csv"
            << "read-only directory"
            << "L'écriture est refusée : le dossier est protégé en écriture.\n"
               "Erreur système 13 : ";
    }
}

void TestSafeFileWrite::refused() {
    QFETCH(QString, protect);
    QFETCH(QString, target);
    QFETCH(QString, setUp);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sous")));
    const QString base = dir.filePath(QStringLiteral("base.mdb"));
    QVERIFY(writeBytes(base, "SQLite format 3"));
    const QString path = QDir(dir.path()).absoluteFilePath(target);
    const QString protectedPath = protect.isEmpty() ? QString() : dir.filePath(protect);
    if (setUp == QLatin1String("link to"))
        QVERIFY(QFile::link(protectedPath, path));
    if (setUp == QLatin1String("device") || setUp == QLatin1String("link to a device")) {
        // Never one of the system's devices: a fault would replace it.
        const QString device = dir.filePath(QStringLiteral("full"));
        if (!test::makeDevice(device))
            QSKIP("only root can make a device");
        if (setUp == QLatin1String("link to a device"))
            QVERIFY(QFile::link(device, path));
    }
    if (setUp == QLatin1String("hard link to"))
        QVERIFY(::link(QFile::encodeName(protectedPath).constData(),
                       QFile::encodeName(path).constData()) == 0);
    if (setUp == QLatin1String("directory"))
        QVERIFY(QDir().mkdir(path));
    if (setUp == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
    if (setUp == QLatin1String("file under"))
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("fichier.csv")), kEarlier));
    if (setUp == QLatin1String("read-only")) {
        QVERIFY(writeBytes(path, kEarlier));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    }
    if (setUp == QLatin1String("read-only directory"))
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
    const QStringList before = entries(dir.path());

    QString reason;
    const bool written =
        writeFileSafely(path, kNew, {{protectedPath, QStringLiteral("la base")}}, &reason);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QVERIFY(!written);
    QVERIFY2(reason.startsWith(why), qPrintable(reason));
    // Nothing written, nothing left beside.
    QCOMPARE(readAll(base), QByteArray("SQLite format 3"));
    QCOMPARE(entries(dir.path()), before);
    if (setUp == QLatin1String("read-only"))
        QCOMPARE(readAll(path), kEarlier);
}

// /dev/full refuses every write, as a full disk does: the failure is reported, with the
// system's own number.
void TestSafeFileWrite::fullDevice() {
    struct stat device {};
    if (::lstat("/dev/full", &device) != 0 || !S_ISCHR(device.st_mode))
        QSKIP("no /dev/full here");
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    QVERIFY(fd >= 0);
    QString why;
    const bool written = writeAllAndSync(fd, kNew, &why);
    ::close(fd);
    QVERIFY(!written);
    QVERIFY2(why.startsWith(QStringLiteral("Le disque est plein : libérez de la place, puis "
                                           "recommencez.\nErreur système 28 : ")),
             qPrintable(why));
}

QTEST_GUILESS_MAIN(TestSafeFileWrite)
#include "test_safe_file_write.moc"
