// Daily files that are not plain regular files with UTF-8 names, imported by the built program
// as a user would: a named pipe, standard input, a process substitution, a name whose bytes
// are not UTF-8.
#include "support/team_files.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vemo;
using test::Run;

namespace {

// Writes bytes under a name given as bytes, whatever they are.
bool writeRaw(const QByteArray& name, const QByteArray& bytes) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

QByteArray contentOf(const QString& name) {
    QFile file(test::dataFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the program through the shell, so that a command line may hold any bytes.
Run runShell(const QString& script, const QStringList& args, const QString& stdinFile = {}) {
    QProcess process;
    process.setProcessEnvironment(test::programEnvironment());
    if (!stdinFile.isEmpty())
        process.setStandardInputFile(stdinFile);
    process.start(QStringLiteral("bash"),
                  QStringList{QStringLiteral("-c"), script, QStringLiteral(VEMO_EXECUTABLE)} +
                      args);
    return test::finishVemo(process);
}

// The lines a summary of daily_user_summary_equipe.txt or a list of jour_court.txt gives.
QString loaded(const Run& run) {
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.size() > 1 ? lines.at(1) : run.err;
}

} // namespace

class TestUnusualFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readOnce_data();
    void readOnce();
    void nameNotUtf8();
    void teamFileNameNotUtf8();
    void directoryNamesNotUtf8();
};

void TestUnusualFiles::initTestCase() {
    qputenv("TZ", "Europe/Paris");
    tzset();
}

void TestUnusualFiles::readOnce_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("loaded");
    const QString summary = QStringLiteral("Lignes chargées : 12");
    QTest::newRow("summary") << "daily_user_summary_equipe.txt" << summary;
    QTest::newRow("compressed summary") << "daily_user_summary_equipe.txt.bz2" << summary;
    QTest::newRow("Vemo list") << "jour_court.txt"
                               << "Lignes chargées : 6";
    QTest::newRow("Vemo list in UTF-8") << "jour_court_utf8.txt"
                                        << "Lignes chargées : 6";
}

void TestUnusualFiles::readOnce() {
    QFETCH(QString, file);
    QFETCH(QString, loaded);
    const QString source = test::dataFile(file);
    const auto importOf = [&](const QString& path, const QString& stdinFile = {}) {
        test::TempDatabase tmp;
        tmp.close();
        return runShell(QStringLiteral("exec \"$0\" --db \"$1\" --import \"$2\" --equipe 51234"),
                        {tmp.path(), path}, stdinFile);
    };

    // A named pipe, written as it is read.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("jour"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray bytes = contentOf(file);
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        if (fd < 0)
            return;
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        ::close(fd);
    });
    const Run fromFifo = importOf(fifo);
    writer.join();
    QCOMPARE(fromFifo.exitCode, 0);
    QCOMPARE(::loaded(fromFifo), loaded);

    // Standard input, and a process substitution.
    const Run fromStdin = importOf(QStringLiteral("/dev/stdin"), source);
    QCOMPARE(fromStdin.exitCode, 0);
    QCOMPARE(::loaded(fromStdin), loaded);
    test::TempDatabase tmp;
    tmp.close();
    const Run substituted =
        runShell(QStringLiteral("exec \"$0\" --db \"$1\" --import <(cat \"$2\") --equipe 51234"),
                 {tmp.path(), source});
    QCOMPARE(substituted.exitCode, 0);
    QCOMPARE(::loaded(substituted), loaded);
}

void TestUnusualFiles::nameNotUtf8() {
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/r\xe9sum\xe9.txt";
    {
        const QByteArray bytes = contentOf(QStringLiteral("daily_user_summary_equipe.txt"));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
    test::TempDatabase tmp;
    tmp.close();
    const QString script =
        QStringLiteral("cd \"$2\" && exec \"$0\" --db \"$1\" --import \"$(printf '%1')\" "
                       "--equipe 51234");
    const Run run =
        runShell(script.arg(QStringLiteral("r\\351sum\\351.txt")), {tmp.path(), dir.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(loaded(run), QStringLiteral("Lignes chargées : 12"));

    // A missing one is named as its bytes read in Windows-1252.
    const Run missing =
        runShell(script.arg(QStringLiteral("absent\\351.txt")), {tmp.path(), dir.path()});
    QVERIFY(missing.exitCode != 0);
    QVERIFY2(missing.err.contains(QStringLiteral("« absenté.txt » : le fichier n'existe pas")),
             qPrintable(missing.err));
}

void TestUnusualFiles::teamFileNameNotUtf8() {
    QTemporaryDir dir;
    QVERIFY(writeRaw(QFile::encodeName(dir.path()) + "/\xe9quipes.txt", teamfixture::teamFile(5)));
    test::TempDatabase tmp;
    tmp.close();
    const Run run = runShell(QStringLiteral("cd \"$2\" && exec \"$0\" --db \"$1\" --import "
                                            "\"$(printf '\\351quipes.txt')\" --equipe 150"),
                             {tmp.path(), dir.path()});
    ::unlink((QFile::encodeName(dir.path()) + "/\xe9quipes.txt").constData());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Rang de l'équipe 150 le 06/07/2026 : 149")),
             qPrintable(run.out + run.err));
}

// A directory whose files' names are not UTF-8: each is read like any other, whatever its
// kind, and named as every message names a file (such a byte as its Windows-1252 character).
void TestUnusualFiles::directoryNamesNotUtf8() {
    QTemporaryDir dir;
    // The directory's own name is not UTF-8 either.
    const QByteArray base = QFile::encodeName(dir.path()) + "/donn\xe9"
                                                            "es";
    QVERIFY(::mkdir(base.constData(), 0700) == 0);
    QVERIFY(writeRaw(base + "/caf\xe9.txt", contentOf(QStringLiteral("jour_court.txt"))));
    QVERIFY(writeRaw(base + "/\xe9quipes.txt", teamfixture::teamFile(5)));
    QVERIFY(writeRaw(base + "/ab\xeem\xe9.txt", "ni une liste ni un r\xc3\xa9sum\xc3\xa9\n"));
    test::TempDatabase tmp;
    tmp.close();
    const Run run = runShell(QStringLiteral("cd \"$2\" && exec \"$0\" --db \"$1\" --historique "
                                            "\"$(printf 'donn\\351es')\" --equipe 150"),
                             {tmp.path(), dir.path()});
    QVERIFY2(run.out.contains(QStringLiteral(" : café.txt, ")), qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QStringLiteral("06/07/2026 : équipes.txt, rang de l'équipe 149")),
             qPrintable(run.out + run.err));
    QVERIFY2(
        (run.out + run.err).contains(QStringLiteral("données/abîmé.txt » n'a pas été importé")),
        qPrintable(run.out + run.err));
    QVERIFY2(!(run.out + run.err).contains(QStringLiteral("/proc/")),
             qPrintable(run.out + run.err));
    for (const char* name : {"/caf\xe9.txt", "/\xe9quipes.txt", "/ab\xeem\xe9.txt"})
        ::unlink((base + name).constData());
    ::rmdir(base.constData());
}

QTEST_GUILESS_MAIN(TestUnusualFiles)
#include "test_unusual_files.moc"
