#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vemo;
using test::Run;
using test::runVemo;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kHeader = "\xEF\xBB\xBFPos;\xC3\x89vol.;Plieur;QV-ref;Points;Gain;WU;Gain WU\r\n";

} // namespace

class TestHeadlessProgression : public QObject {
    Q_OBJECT
private slots:
    void exitStatus_data();
    void exitStatus();
    void writesLargestGainFirst();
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
    if (setUp == QLatin1String("broken table")) {
        tmp.exec(QStringLiteral("DROP TABLE vemo_hier"));
        tmp.exec(QStringLiteral("CREATE TABLE vemo_hier (pos INTEGER, plieur TEXT)"));
    }
    tmp.close();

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

QTEST_GUILESS_MAIN(TestHeadlessProgression)
#include "test_headless_progression.moc"
