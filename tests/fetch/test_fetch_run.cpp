// The fetch itself, in the test's own event loop: progress by bytes, a cancel, the cache's
// clean-up, the addresses refused before any request in the suite, and what a hostile server
// cannot make it do: leave https, follow redirects without end, send more than the limit,
// take longer than the limit, or steer the terminal with its text.
#include "fetch/fetch_cache.h"
#include "fetch/fetch_run.h"
#include "fetch/summaries.h"
#include "support/http_server.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <sys/time.h>
#include <utime.h>

Q_DECLARE_METATYPE(vemo::test::HttpAnswer)

using namespace vemo;
using namespace vemo::test;

namespace {

const QByteArray kUsers = "/u.bz2";

HttpAnswer redirectTo(const HttpServer& server, const QByteArray& path) {
    HttpAnswer moved{302, {}, "text/plain"};
    moved.location = server.url(path).toLatin1();
    return moved;
}

} // namespace

class TestFetchRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_cache;

    FetchOptions options() const {
        FetchOptions options;
        options.cacheDir = m_cache.path();
        options.stallSeconds = 1;
        return options;
    }
    QStringList cached() const {
        return QDir(m_cache.path()).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    void cleanup() {
        for (const QString& name : cached())
            QFile::remove(QDir(m_cache.path()).filePath(name));
    }

    void anHttpsRedirectToHttpIsRefused() {
        // The test's CA is trusted here alone, so that the https server is a sound one.
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        const auto restore =
            qScopeGuard([&before] { QSslConfiguration::setDefaultConfiguration(before); });
        QSslConfiguration trusting = before;
        trusting.addCaCertificates(testCa());
        QSslConfiguration::setDefaultConfiguration(trusting);

        HttpServer secure(HttpServer::Scheme::Https);
        HttpServer plain;
        plain.answer(kUsers, {200, userSummary(kStampApril1)});
        secure.answer(kUsers, {200, userSummary(kStampApril1)});
        secure.answer("/vers-http", redirectTo(plain, kUsers));
        secure.answer("/vers-https", redirectTo(secure, kUsers));

        // Within https, a redirect is followed.
        auto results =
            fetchAndWait({{secure.url("/vers-https"), {}, SummaryKind::Users}}, options());
        QCOMPARE(results.at(0).outcome, DownloadOutcome::Fetched);
        cleanup();

        results = fetchAndWait({{secure.url("/vers-http"), {}, SummaryKind::Users}}, options());
        QCOMPARE(results.at(0).outcome, DownloadOutcome::Failed);
        QVERIFY2(results.at(0).message.contains(QStringLiteral("la redirection quitte https")),
                 qPrintable(results.at(0).message));
        QCOMPARE(plain.requestCount(kUsers), 0);
        QCOMPARE(secure.requestCount("/vers-http"), 1); // a refusal is not tried again
        QCOMPARE(cached(), QStringList());
    }

    void redirects_data() {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("one") << 1 << true;
        QTest::newRow("three in a row") << 3 << true;
        QTest::newRow("five") << 5 << true;
        QTest::newRow("six") << 6 << false;
        QTest::newRow("a loop") << -1 << false;
    }

    void redirects() {
        QFETCH(int, hops);
        QFETCH(bool, fetched);
        HttpServer server;
        server.answer(kUsers, {200, userSummary(kStampApril1)});
        if (hops < 0) {
            server.answer("/r1", redirectTo(server, "/r2"));
            server.answer("/r2", redirectTo(server, "/r1"));
        } else {
            for (int i = 1; i <= hops; ++i)
                server.answer(
                    "/r" + QByteArray::number(i),
                    redirectTo(server, i == hops ? kUsers : "/r" + QByteArray::number(i + 1)));
        }
        const auto results = fetchAndWait({{server.url("/r1"), {}, SummaryKind::Users}}, options());
        const DownloadResult& result = results.at(0);
        QCOMPARE(result.outcome, fetched ? DownloadOutcome::Fetched : DownloadOutcome::Failed);
        if (!fetched) {
            QVERIFY2(result.message.contains(QStringLiteral("trop de redirections (plus de 5")),
                     qPrintable(result.message));
            // The chain is given up, not followed for ever (the toolkit may ask a redirect
            // twice over a connection it opens again).
            QVERIFY(server.requests().size() <= 2 * (kMaxRedirects + 1));
            QCOMPARE(cached(), QStringList());
        }
    }

    void hostileAnswers_data() {
        QTest::addColumn<HttpAnswer>("answer");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("attempts");

        const QByteArray file = userSummary(kStampApril1, 3000);
        HttpAnswer announced{200, file.left(100)};
        announced.announced = qint64(3) << 30;
        announced.stallAt = 100;
        QTest::newRow("a body over the limit, said at the header")
            << announced << QStringLiteral("le fichier dépasse 20\u202F000 octets") << 1;
        HttpAnswer unannounced{200, file};
        unannounced.noLength = true;
        unannounced.zeros = 100 * 1024;
        QTest::newRow("a body over the limit, without a length")
            << unannounced << QStringLiteral("le fichier dépasse 20\u202F000 octets") << 1;
        // The count's word follows the French rule: singular for 0 and 1.
        const QByteArray small = file.left(2000);
        const QString whole = QString::number(small.size());
        const struct {
            const char* row;
            qsizetype at;
            QString said;
        } cuts[] = {{"cut before the first byte", 0, QStringLiteral("0 octet reçu sur ")},
                    {"cut after one byte", 1, QStringLiteral("1 octet reçu sur ")},
                    {"cut after two bytes", 2, QStringLiteral("2 octets reçus sur ")}};
        for (const auto& cut : cuts) {
            HttpAnswer answer{200, small};
            answer.cutAt = cut.at;
            QTest::newRow(cut.row)
                << answer << QStringLiteral("téléchargement coupé : ") + cut.said + whole << 3;
        }
        HttpAnswer gzip{200, file.left(2000)};
        gzip.headers = "Content-Encoding: gzip\r\n";
        QTest::newRow("a content encoding not asked for")
            << gzip << QStringLiteral("recompressé (« gzip »)") << 1;
        HttpAnswer slow{200, file.left(2000)};
        slow.trickleMs = 100;
        QTest::newRow("a byte at a time past the whole delay")
            << slow << QStringLiteral("toujours incomplet après 2 s :") << 1;
        QTest::newRow("a 304 for a version never named")
            << HttpAnswer{304, {}, {}} << QStringLiteral("304 (inchangé) sans") << 1;
        HttpAnswer later{503, "occupé", "text/plain"};
        later.headers = "Retry-After: 3600\r\n";
        QTest::newRow("a 503 asking an hour")
            << later
            << QStringLiteral("le serveur répond 503 (Service Unavailable) et demande "
                              "d'attendre 3\u202F600 s (jusqu'à ")
            << 1;
        HttpAnswer soon{429, "occupé", "text/plain"};
        soon.headers = "Retry-After: 1\r\n";
        QTest::newRow("a 429 asking a second, tried three times")
            << soon << QStringLiteral("le serveur répond 429 (Too Many Requests) (3 essais)") << 3;
        HttpAnswer dated{503, "occupé", "text/plain"};
        dated.headers =
            "Retry-After: " +
            QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::RFC2822Date).toLatin1() +
            "\r\n";
        QTest::newRow("a 503 asking a day, by date")
            << dated << QStringLiteral("et demande d'attendre") << 1;
        HttpAnswer escapes{500, "x", "text/plain"};
        escapes.reasonPhrase = "bad\x1b[2J\x1b]0;PWNED\x07";
        QTest::newRow("a reason that would steer a terminal")
            << escapes << QStringLiteral("(bad\uFFFD[2J\uFFFD]0;PWNED\uFFFD)") << 3;
    }

    void hostileAnswers() {
        QFETCH(HttpAnswer, answer);
        QFETCH(QString, cause);
        QFETCH(int, attempts);
        HttpServer server;
        server.answer(kUsers, answer);
        FetchOptions limited = options();
        limited.maxBytes = 20000;
        limited.wholeSeconds = 2;
        FetchRun run({{server.url(kUsers), {}, SummaryKind::Users}}, limited);
        QSignalSpy retrying(&run, &FetchRun::retrying);
        QSignalSpy finished(&run, &FetchRun::finished);
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(run.done(), 30000);
        const DownloadResult& result = run.results().at(0);
        QCOMPARE(result.outcome, DownloadOutcome::Failed);
        QVERIFY2(result.message.contains(cause), qPrintable(result.message));
        QVERIFY2(!result.message.contains(QChar(0x1B)), qPrintable(result.message));
        // Attempts as this side counts them (the toolkit may send a request again over a
        // connection it opens anew).
        QVERIFY(server.requestCount(kUsers) >= attempts);
        QCOMPARE(retrying.size(), attempts - 1);
        QCOMPARE(result.mark.empty(), true);
        QCOMPARE(cached(), QStringList());
    }

    void aShortRetryAfterIsWaited() {
        HttpServer server;
        HttpAnswer soon{503, "occupé", "text/plain"};
        soon.headers = "Retry-After: 2\r\n";
        server.answer(kUsers, soon);
        FetchRun run({{server.url(kUsers), {}, SummaryKind::Users}}, options());
        QSignalSpy retrying(&run, &FetchRun::retrying);
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(retrying.size(), 1, 10000);
        QCOMPARE(retrying.at(0).at(2).toInt(), 2);
        run.cancel();
        QTRY_VERIFY(run.done());
    }

    void theBodyComesAsSent() {
        HttpServer server;
        server.answer(kUsers, {200, userSummary(kStampApril1)});
        QCOMPARE(
            fetchAndWait({{server.url(kUsers), {}, SummaryKind::Users}}, options()).at(0).outcome,
            DownloadOutcome::Fetched);
        QCOMPARE(server.requests().at(0).headers.value("accept-encoding"), QByteArray("identity"));
    }

    void theAddressIsShownWithoutItsUser() {
        QCOMPARE(shownAddress(QStringLiteral("https://user:secret@127.0.0.1:8/a.bz2")),
                 QStringLiteral("https://127.0.0.1:8/a.bz2"));
        QCOMPARE(shownAddress(QStringLiteral("https://127.0.0.1/a.bz2")),
                 QStringLiteral("https://127.0.0.1/a.bz2"));
        const QString message = downloadFailureText(
            QStringLiteral("http://moi:motdepasse@127.0.0.1/x"), QStringLiteral("y"));
        QVERIFY2(!message.contains(QStringLiteral("motdepasse")), qPrintable(message));
    }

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
