// The fetch itself, in the test's own event loop: progress by bytes, a cancel, the cache's
// clean-up, and the addresses refused before any request in the suite.
#include "fetch/fetch_cache.h"
#include "fetch/fetch_run.h"
#include "fetch/summaries.h"
#include "support/http_server.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/time.h>
#include <utime.h>

using namespace vemo;
using namespace vemo::test;

class TestFetchRun : public QObject {
    Q_OBJECT

private slots:
    void progressGoesByBytesToTheEnd() {
        QTemporaryDir cache;
        HttpServer server;
        const QByteArray file = userSummary(kStampApril1, 20000);
        server.answer("/u.bz2", {200, file});
        FetchOptions options;
        options.cacheDir = cache.path();
        FetchRun run({{server.url("/u.bz2"), {}, SummaryKind::Users}}, options);
        QSignalSpy progress(&run, &FetchRun::progress);
        QSignalSpy finished(&run, &FetchRun::finished);
        run.start();
        QVERIFY(finished.wait(20000));
        QVERIFY(!run.failure());
        QCOMPARE(run.results().at(0).outcome, DownloadOutcome::Fetched);
        QCOMPARE(run.results().at(0).dateText.left(10), QStringLiteral("01/04/2024"));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(1).toLongLong(), qint64(file.size()));
        QCOMPARE(progress.last().at(2).toLongLong(), qint64(file.size()));
        QFile kept(run.results().at(0).file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), file);
    }

    void aCancelStopsTheTransferAndKeepsNothing() {
        QTemporaryDir cache;
        HttpServer server;
        HttpAnswer stalled{200, userSummary(kStampApril1, 3000)};
        stalled.stallAt = 50;
        server.answer("/u.bz2", stalled);
        FetchOptions options;
        options.cacheDir = cache.path();
        FetchRun run({{server.url("/u.bz2"), {}, SummaryKind::Users}}, options);
        QSignalSpy finished(&run, &FetchRun::finished);
        run.start();
        // Cancelled once the server has the request and the transfer has stalled.
        QTRY_COMPARE(server.requestCount("/u.bz2"), 1);
        run.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QVERIFY(run.failure());
        QCOMPARE(run.failure()->outcome, DownloadOutcome::Cancelled);
        QCOMPARE(server.requestCount("/u.bz2"), 1);
        QVERIFY(QDir(cache.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void theLoopbackAloneIsAskedInTheSuite_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("the official address") << kOfficialUserSummaryUrl;
        QTest::newRow("a name for the loopback") << QStringLiteral("http://localhost:1/x");
        QTest::newRow("another address") << QStringLiteral("http://192.0.2.1/x");
    }

    void theLoopbackAloneIsAskedInTheSuite() {
        QFETCH(QString, url);
        QVERIFY(qEnvironmentVariableIsSet(kLoopbackOnlyVariable));
        QTemporaryDir cache;
        FetchOptions options;
        options.cacheDir = cache.path();
        const auto results = fetchAndWait({{url, {}, SummaryKind::Users}}, options);
        QCOMPARE(results.size(), size_t(1));
        QCOMPARE(results[0].outcome, DownloadOutcome::Failed);
        QVERIFY2(results[0].message.contains(QStringLiteral("seule l'adresse 127.0.0.1")),
                 qPrintable(results[0].message));
    }

    void oldDownloadsGo() {
        QTemporaryDir cache;
        const QDateTime now = QDateTime::currentDateTime();
        const auto write = [&](const QString& name, int daysAgo) {
            const QString path = QDir(cache.path()).filePath(name);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.close();
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(now.addDays(-daysAgo), QFileDevice::FileModificationTime));
        };
        write(cachedFileName(kOfficialUserSummaryUrl, now.addDays(-8)), 8);
        write(cachedFileName(kOfficialUserSummaryUrl, now.addDays(-6)), 6);
        write(QStringLiteral("autre.txt"), 30); // not a download: left alone
        QCOMPARE(removeOldDownloads(cache.path(), 7, now), 1);
        QCOMPARE(QDir(cache.path()).entryList(QDir::Files).size(), 2);
    }

    void cachedNamesAreSafe() {
        const QDateTime at(QDate(2024, 4, 1), QTime(6, 0), Qt::UTC);
        QCOMPARE(cachedFileName(kOfficialUserSummaryUrl, at),
                 QStringLiteral("vemo-20240401-060000-daily_user_summary.txt.bz2"));
        QCOMPARE(cachedFileName(QStringLiteral("http://127.0.0.1/a%20b;rm.bz2"), at),
                 QStringLiteral("vemo-20240401-060000-a_b_rm.bz2"));
        QCOMPARE(cachedFileName(QStringLiteral("http://127.0.0.1/"), at),
                 QStringLiteral("vemo-20240401-060000-fichier"));
    }
};

QTEST_GUILESS_MAIN(TestFetchRun)
#include "test_fetch_run.moc"
