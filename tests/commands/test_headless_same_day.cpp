/*
 * Imports three dated summaries into one base, each by a separate run of the program, then exports
 * the progression and compares the CSV to the byte. State passes from run to run through the
 * database file alone, so the order of the imports matters. Two of the summaries bear the same
 * day, which makes the choice of the earlier figures visible in the gain.
 */
#include "support/test_db.h"
#include "support/update_files.h"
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

} // namespace

class TestHeadlessSameDay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void progressionAfterTwoUpdatesOfTheDay();
};

void TestHeadlessSameDay::initTestCase() {
    // Set before any program is started, so that the runs can inherit it. The summaries are
    // stamped in GMT: 18:00 is 19:00 in Paris in December, still the 19th.
    qputenv("TZ", "Europe/Paris");
}

// The evening of the 19th, then the morning and noon of the 20th, each through --import: the
// progression compares noon with the 19th, not with the morning.
void TestHeadlessSameDay::progressionAfterTwoUpdatesOfTheDay() {
    test::TempDatabase tmp;
    const struct {
        QByteArray line1;
        qint64 alice;
    } listings[] = {{"Sat Dec 19 18:00:00 GMT 2026", 1000},
                    {"Sun Dec 20 06:00:00 GMT 2026", 2000},
                    {"Sun Dec 20 12:00:00 GMT 2026", 3000}};
    int n = 0;
    for (const auto& listing : listings) {
        const QString path = QDir(tmp.dir()).filePath(QStringLiteral("resume_%1.txt").arg(++n));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The third value stays at 10 in all three files, hence a WU gain of 0 beside the points
        // gain of 2000.
        file.write(test::summaryBytes(listing.line1, {{"Alice", listing.alice, 10}}));
        file.close();
        const Run run =
            runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"), path,
                     QStringLiteral("--equipe"), QString::number(test::kUpdateTeam)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    }
    const QString csvPath = QDir(tmp.dir()).filePath(QStringLiteral("progression.csv"));
    const Run run =
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--progression"), csvPath});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QByteArray csv = readAll(csvPath);
    // Gain: 3000 at noon against 1000 on the 19th (against 2000 in the morning: 1000).
    QCOMPARE(csv, QByteArray("\xEF\xBB\xBFPos;\xC3\x89vol.;Plieur;QV-ref;Points;Gain;WU;Gain WU\r\n"
                             "1;0;Alice;???;3000;2000;10;0\r\n"));
}

QTEST_GUILESS_MAIN(TestHeadlessSameDay)
#include "test_headless_same_day.moc"
