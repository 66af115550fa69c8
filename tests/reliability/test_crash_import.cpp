// The headless import of a 100,000-line day killed at many moments of its run: each time the
// database must be sound and hold exactly the day before or exactly the day after, table by
// table, and the next import must work.
#include "register/name_key.h"
#include "reliability_support.h"
#include "store/database_lock.h"
#include "support/test_db.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>
#include <algorithm>
#include <thread>

using namespace vemo;

namespace {

constexpr int kLines = 100000;
// Kills spread evenly over the run, then runs let go past their end. A build under the
// sanitizers runs several times slower and asks for fewer (VEMO_CRASH_KILLS): it is there to
// catch memory faults on the way, the plain build covers the moments.
int killsDuringRun() {
    const int asked = qEnvironmentVariableIntValue("VEMO_CRASH_KILLS");
    return asked > 0 ? asked : 64;
}
const double kPastTheEnd[] = {1.2, 1.5, 2.0, 3.0};
// The kills go one at a time, so that each run has the machine to itself; what follows each
// kill (the checks and the next import) is done for a batch of them side by side.
constexpr int kBatch = 8;

QString describeDifference(const test::TableDigests& got, const test::TableDigests& before,
                           const test::TableDigests& after) {
    QStringList lines;
    for (auto it = got.cbegin(); it != got.cend(); ++it) {
        const bool asBefore = before.value(it.key()) == it.value();
        const bool asAfter = after.value(it.key()) == it.value();
        lines << QStringLiteral("%1: %2").arg(it.key(), asBefore  ? QStringLiteral("before")
                                                        : asAfter ? QStringLiteral("after")
                                                                  : QString::fromUtf8(it.value()));
    }
    return lines.join(QLatin1Char('\n'));
}

// Replaces a database (and anything a killed program left beside it) by the saved one.
bool restore(const QString& saved, const QString& path) {
    for (const QString& leftover :
         {path, path + QStringLiteral("-journal"), DatabaseLock::lockPathFor(path)})
        QFile::remove(leftover);
    return QFile::copy(saved, path);
}

// What one run left, as the next start finds it.
struct Slot {
    QString path;
    qint64 delay = 0;
    bool killed = false;
    QByteArray lockLeft;
    QString integrity;
    test::TableDigests state;
    test::Run next;
    test::TableDigests afterNext;
};

template <typename F> void eachSideBySide(std::vector<Slot>& runs, F work) {
    std::vector<std::thread> threads;
    threads.reserve(runs.size());
    for (Slot& slot : runs)
        threads.emplace_back([&slot, &work] { work(slot); });
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace

class TestCrashImport : public QObject {
    Q_OBJECT
private slots:
    void killedAtAnyMoment();
};

void TestCrashImport::killedAtAnyMoment() {
    test::TempDatabase tmp;
    const QDir dir(tmp.dir());
    const QString dbPath = tmp.path();
    const QString day1 = dir.filePath(QStringLiteral("jour1.txt"));
    const QString day2 = dir.filePath(QStringLiteral("jour2.txt"));
    QVERIFY(test::writeBytes(day1, test::dailyFile(kLines, 1)));
    QVERIFY(test::writeBytes(day2, test::dailyFile(kLines, 2)));
    // The run under test imports the day after them, and the next import the one after that.
    const QString day3 = dir.filePath(QStringLiteral("jour3.txt"));
    const QString day4 = dir.filePath(QStringLiteral("jour4.txt"));
    QVERIFY(test::writeBytes(day3, test::dailyFile(kLines, 3)));
    QVERIFY(test::writeBytes(day4, test::dailyFile(kLines, 4)));

    // A register that knows every tenth name, then two days imported: the run under test
    // rolls 100,000 rows over and loads 100,000 more.
    tmp.exec(QStringLiteral("BEGIN"));
    {
        Statement insert = tmp.db().prepare(QStringLiteral(
            "INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES (?1, ?2, ?3)"));
        for (int k = 10; k <= kLines; k += 10) {
            const QString name = QStringLiteral("Connu_%1").arg(k);
            insert.reset();
            insert.bind(1, k).bind(2, name).bind(3, calcul_ascii(name)).run();
        }
    }
    tmp.exec(QStringLiteral("COMMIT"));
    tmp.close();
    QCOMPARE(test::runVemo(test::importArgs(day1, dbPath)).exitCode, 0);
    QCOMPARE(test::runVemo(test::importArgs(day2, dbPath)).exitCode, 0);

    const QString saved = dir.filePath(QStringLiteral("avant.mdb"));
    QVERIFY(QFile::copy(dbPath, saved));
    const test::TableDigests before = test::tableDigests(saved);
    QVERIFY(!before.contains(QStringLiteral("error")));

    // The uninterrupted run, timed three times (the kills are spread over the shortest), the
    // state it leaves, and the state the next import leaves after it.
    qint64 durationMs = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(restore(saved, dbPath));
        QElapsedTimer timer;
        timer.start();
        const test::Run run = test::runVemo(test::importArgs(day3, dbPath));
        durationMs = std::min(durationMs, timer.elapsed());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QStringLiteral("Lignes chargées : 100000")));
    }
    const test::TableDigests after = test::tableDigests(dbPath);
    QVERIFY(after != before);
    QCOMPARE(test::runVemo(test::importArgs(day4, dbPath)).exitCode, 0);
    const test::TableDigests afterNext = test::tableDigests(dbPath);
    // The next import over a run that left nothing: the day after the saved state.
    QVERIFY(restore(saved, dbPath));
    QCOMPARE(test::runVemo(test::importArgs(day4, dbPath)).exitCode, 0);
    const test::TableDigests nextOverBefore = test::tableDigests(dbPath);
    QVERIFY(afterNext != after);

    std::vector<qint64> delays;
    const int kills = killsDuringRun();
    delays.reserve(size_t(kills));
    for (int i = 0; i < kills; ++i)
        delays.push_back(durationMs * i / kills);
    for (const double factor : kPastTheEnd)
        delays.push_back(qint64(double(durationMs) * factor));

    int killed = 0;
    int landedBefore = 0;
    int landedAfter = 0;
    int killedLandedAfter = 0;
    for (size_t first = 0; first < delays.size(); first += kBatch) {
        std::vector<Slot> runs;
        for (size_t i = first; i < std::min(delays.size(), first + kBatch); ++i) {
            Slot slot;
            slot.path = dir.filePath(QStringLiteral("essai %1.mdb").arg(i - first));
            slot.delay = delays[i];
            QVERIFY(restore(saved, slot.path));
            QProcess process;
            test::startVemo(process, test::importArgs(day3, slot.path));
            QVERIFY(process.waitForStarted());
            if (!process.waitForFinished(int(slot.delay))) {
                process.kill(); // SIGKILL
                QVERIFY(process.waitForFinished());
                slot.killed = true;
            }
            slot.lockLeft = test::fileBytes(DatabaseLock::lockPathFor(slot.path));
            runs.push_back(slot);
        }

        eachSideBySide(runs, [](Slot& slot) {
            slot.integrity = test::integrityCheck(slot.path);
            slot.state = test::tableDigests(slot.path);
        });
        for (const Slot& slot : runs) {
            QVERIFY2(
                slot.integrity == QLatin1String("ok"),
                qPrintable(QStringLiteral("after %1 ms: %2").arg(slot.delay).arg(slot.integrity)));
            const bool isBefore = slot.state == before;
            QVERIFY2(isBefore || slot.state == after,
                     qPrintable(QStringLiteral("after %1 ms, a mix:\n%2")
                                    .arg(slot.delay)
                                    .arg(describeDifference(slot.state, before, after))));
            killed += slot.killed ? 1 : 0;
            isBefore ? ++landedBefore : ++landedAfter;
            killedLandedAfter += slot.killed && !isBefore ? 1 : 0;
        }

        // The next import starts from whichever state is there, over any lock left behind.
        std::vector<std::unique_ptr<QProcess>> nexts;
        for (const Slot& slot : runs) {
            nexts.push_back(std::make_unique<QProcess>());
            test::startVemo(*nexts.back(), test::importArgs(day4, slot.path));
        }
        for (size_t i = 0; i < runs.size(); ++i)
            runs[i].next = test::finishVemo(*nexts[i]);
        eachSideBySide(runs, [](Slot& slot) { slot.afterNext = test::tableDigests(slot.path); });
        for (const Slot& slot : runs) {
            QVERIFY2(
                slot.next.exitCode == 0,
                qPrintable(QStringLiteral("next import after %1 ms (lock file left: \"%2\"): %3")
                               .arg(slot.delay)
                               .arg(QString::fromLatin1(slot.lockLeft.toPercentEncoding()),
                                    slot.next.err)));
            QVERIFY(slot.afterNext == (slot.state == before ? nextOverBefore : afterNext));
        }
    }
    qInfo("uninterrupted import of %d lines: %lld ms; %d runs, %d killed between 0 and %lld ms, "
          "%d let go past the end; found as before: %d, as after: %d (%d of them killed)",
          kLines, durationMs, int(delays.size()), killed, delays[size_t(kills - 1)],
          int(delays.size()) - killed, landedBefore, landedAfter, killedLandedAfter);
    // Most kills land before the end. Not nearly all: the runs that follow the timed ones can
    // be a third faster (a warm cache), which moves the end before the last kills.
    QVERIFY(killed >= kills / 2);
    QVERIFY(landedBefore > 0);
    QVERIFY(landedAfter > 0);
}

QTEST_GUILESS_MAIN(TestCrashImport)
#include "test_crash_import.moc"
