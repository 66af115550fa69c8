// --telecharger against the tests' own server on 127.0.0.1: the two summaries fetched and the
// user file imported, an unchanged file not fetched again, every failure refused with the
// address and the cause, the base left as it was.
#include "app_version.h"
#include "fetch/summaries.h"
#include "support/http_server.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(vemo::test::HttpAnswer)

using namespace vemo;
using namespace vemo::test;

namespace {

const QByteArray kUsers = "/daily_user_summary.txt.bz2";
const QByteArray kTeams = "/daily_team_summary.txt.bz2";

} // namespace

class TestHeadlessFetch : public QObject {
    Q_OBJECT

    QTemporaryDir m_cache;

    Run fetch(const TempDatabase& tmp, const HttpServer& server, const QStringList& more = {},
              const QByteArray& users = kUsers) {
        QStringList args{QStringLiteral("--db"),
                         tmp.path(),
                         QStringLiteral("--telecharger"),
                         QStringLiteral("--equipe"),
                         QString::number(kFetchTeam),
                         QStringLiteral("--url-membres"),
                         server.url(users),
                         QStringLiteral("--url-equipes"),
                         server.url(kTeams)};
        return runVemo(args + more);
    }

private slots:
    void initTestCase() {
        // Downloads land in a cache of this test's own.
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        QVERIFY2(qEnvironmentVariableIsSet("VEMO_RESEAU_LOCAL_SEULEMENT"),
                 "the suite's environment must refuse every address but 127.0.0.1");
    }

    void fetchesImportsThenAsksBackTheETag() {
        TempDatabase tmp;
        HttpServer server;
        const QByteArray text = userSummaryText(kStampApril1);
        server.answer(kUsers, {200, bzip2Compress(text, 1), "application/x-bzip2", "\"u-1\"",
                               "Mon, 01 Apr 2024 06:10:00 GMT"});
        server.answer(kTeams, {200, teamSummary(kStampApril1), "application/x-bzip2", "\"t-1\""});

        const Run first = fetch(tmp, server);
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(teamRowsOf(text)));
        QVERIFY(tmp.count(QStringLiteral("vemo_jour")) > 0);
        QCOMPARE(server.requestCount(kTeams), 1);
        QCOMPARE(server.requestCount(kUsers), 1);
        // The team summary goes to the team history, the user file to the rankings.
        QCOMPARE(tmp.count(QStringLiteral("equipes_jours")), qint64(1));
        QCOMPARE(first.err, QString());
        for (const HttpRequest& request : server.requests())
            QCOMPARE(request.headers.value("user-agent"), QByteArray("vemo/") + kVersion);
        QVERIFY2(first.out.contains(QStringLiteral("Lignes chargées")), qPrintable(first.out));
        QVERIFY2(first.out.contains(QStringLiteral("Alertes du 01/04/2024")),
                 qPrintable(first.out));
        QCOMPARE(tmp.dump(QStringLiteral("telechargements")),
                 server.url(kTeams) + QStringLiteral("|\"t-1\"|\n") + server.url(kUsers) +
                     QStringLiteral("|\"u-1\"|Mon, 01 Apr 2024 06:10:00 GMT"));
        // The file stays in the cache for --historique.
        QCOMPARE(QDir(m_cache.path() + QStringLiteral("/vemo"))
                     .entryList({QStringLiteral("*daily_user_summary.txt.bz2")}, QDir::Files)
                     .size(),
                 1);

        const QString before = tmp.dump(QStringLiteral("vemo_jour"));
        server.clearRequests();
        const Run second = fetch(tmp, server);
        QCOMPARE(second.exitCode, 3);
        QVERIFY2(second.out.contains(QStringLiteral("Rien de nouveau")), qPrintable(second.out));
        QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), before);
        bool asked = false;
        for (const HttpRequest& request : server.requests()) {
            if (request.path == kUsers) {
                QCOMPARE(request.headers.value("if-none-match"), QByteArray("\"u-1\""));
                QCOMPARE(request.headers.value("if-modified-since"),
                         QByteArray("Mon, 01 Apr 2024 06:10:00 GMT"));
                asked = true;
            }
        }
        QVERIFY(asked);
    }

    void aListingAlreadyTodaysIsNothingNew() {
        TempDatabase tmp;
        HttpServer server;
        server.answer(kUsers, {200, userSummary(kStampApril1)});
        server.answer(kTeams, {200, teamSummary(kStampApril1)});
        QCOMPARE(fetch(tmp, server).exitCode, 0);
        const QString before = tmp.dump(QStringLiteral("vemo_hier"));
        const Run again = fetch(tmp, server);
        QCOMPARE(again.exitCode, 3);
        QVERIFY2(again.out.contains(QStringLiteral("déjà celui du jour")), qPrintable(again.out));
        QCOMPARE(tmp.dump(QStringLiteral("vemo_hier")), before);

        // A new day then comes in.
        server.answer(kUsers, {200, userSummary(kStampApril2)});
        QCOMPARE(fetch(tmp, server).exitCode, 0);
        QCOMPARE(tmp.count(QStringLiteral("historique_jours")), qint64(2));
    }

    void anOlderListingIsNothingNew() {
        // A stale mirror hands back the day before: nothing to import, nothing changed.
        TempDatabase tmp;
        HttpServer server;
        server.answer(kUsers, {200, userSummary(kStampApril2)});
        server.answer(kTeams, {200, teamSummary(kStampApril2)});
        QCOMPARE(fetch(tmp, server).exitCode, 0);
        const QString before = tmp.dump(QStringLiteral("vemo_jour"));
        server.answer(kUsers, {200, userSummary(kStampApril1)});
        const Run stale = fetch(tmp, server);
        QCOMPARE(stale.exitCode, 3);
        QVERIFY2(stale.out.contains(QStringLiteral("Rien de nouveau à ") + server.url(kUsers)),
                 qPrintable(stale.out));
        QVERIFY2(stale.out.contains(QStringLiteral("plus ancien que celui du jour")),
                 qPrintable(stale.out));
        QVERIFY2(!stale.err.contains(QStringLiteral("--ancien")), qPrintable(stale.err));
        QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), before);
    }

    void twoAddressesEndingInTheSameName() {
        // Both fetched within the same second: each file is imported, none takes the other's
        // place in the cache.
        TempDatabase tmp;
        HttpServer server;
        const QByteArray users = "/membres/latest.bz2";
        const QByteArray teams = "/equipes/latest.bz2";
        server.answer(users, {200, userSummary(kStampApril1), "application/x-bzip2", "\"u\""});
        server.answer(teams, {200, teamSummary(kStampApril1), "application/x-bzip2", "\"t\""});
        const Run run =
            runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--telecharger"),
                     QStringLiteral("--equipe"), QString::number(kFetchTeam),
                     QStringLiteral("--url-membres"), server.url(users),
                     QStringLiteral("--url-equipes"), server.url(teams)});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(tmp.count(QStringLiteral("equipes_jours")), qint64(1));
        QVERIFY(tmp.count(QStringLiteral("vemo_jour")) > 0);
        QVERIFY2(!run.out.contains(QStringLiteral("Rien de nouveau")), qPrintable(run.out));
    }

    void followsARedirect() {
        TempDatabase tmp;
        HttpServer server;
        server.answer(kUsers, {200, userSummary(kStampApril1)});
        server.answer(kTeams, {200, teamSummary(kStampApril1)});
        HttpAnswer moved{302, {}, "text/plain"};
        moved.location = server.url(kUsers).toLatin1();
        server.answer("/ancienne", moved);
        const Run run = fetch(tmp, server, {}, "/ancienne");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(server.requestCount(kUsers), 1);
        QVERIFY(tmp.count(QStringLiteral("vemo_jour")) > 0);
    }

    void theBaseIsNotLockedWhileTheFilesCome() {
        // The user file is held half-way: an import of the same base meanwhile goes through.
        TempDatabase tmp;
        HttpServer server;
        server.answer(kTeams, {200, teamSummary(kStampApril1)});
        HttpAnswer held{200, userSummary(kStampApril2, 3000)};
        held.holdAt = 100;
        server.answer(kUsers, held);
        QProcess download;
        startVemo(download, {QStringLiteral("--db"), tmp.path(), QStringLiteral("--telecharger"),
                             QStringLiteral("--equipe"), QString::number(kFetchTeam),
                             QStringLiteral("--url-membres"), server.url(kUsers),
                             QStringLiteral("--url-equipes"), server.url(kTeams)});
        QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(kUsers), 1, 30000);
        QTemporaryDir dir;
        const QString day = dir.filePath(QStringLiteral("jour.txt.bz2"));
        QFile file(day);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(userSummary(kStampApril1));
        file.close();
        const Run meanwhile =
            runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"), day,
                     QStringLiteral("--equipe"), QString::number(kFetchTeam)});
        QCOMPARE(meanwhile.exitCode, 0);
        server.release(kUsers);
        const Run run = finishVemo(download);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(tmp.count(QStringLiteral("historique_jours")), qint64(2));
    }

    void aUserFileRefusedAfterTheTeamFileSaysWhatWentIn() {
        // The team file goes in; the user file, dated five days ahead, is refused: the message
        // says so, the team's mark is kept and the user file's is not (it is fetched again).
        TempDatabase tmp;
        HttpServer server;
        const QByteArray ahead = QLocale::c()
                                     .toString(QDateTime::currentDateTimeUtc().addDays(5),
                                               QStringLiteral("ddd MMM dd hh:mm:ss 'GMT' yyyy"))
                                     .toLatin1();
        server.answer(kTeams, {200, teamSummary(kStampApril1), "application/x-bzip2", "\"t\""});
        server.answer(kUsers, {200, userSummary(ahead), "application/x-bzip2", "\"u\""});
        const Run run = fetch(tmp, server);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Résumé des équipes du 01/04 importé ; résumé des "
                                                 "membres refusé : ")),
                 qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("n'a pas été modifiée")), qPrintable(run.err));
        QCOMPARE(tmp.count(QStringLiteral("equipes_jours")), qint64(1));
        QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(0));
        QCOMPARE(tmp.dump(QStringLiteral("telechargements")),
                 server.url(kTeams) + QStringLiteral("|\"t\"|"));
    }

    void aTeamFileDatedAheadIsRefused() {
        // The members' rule: more than a day after the clock is refused, with both dates.
        TempDatabase tmp;
        const QDateTime at = QDateTime::currentDateTimeUtc().addDays(5);
        const QByteArray stamp =
            QLocale::c().toString(at, QStringLiteral("ddd MMM dd hh:mm:ss 'GMT' yyyy")).toLatin1();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("daily_team_summary.txt.bz2"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(teamSummary(stamp));
        file.close();
        const Run run = runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"),
                                 path, QStringLiteral("--equipe"), QString::number(kFetchTeam)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("plus d'un jour après l'horloge")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(at.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))),
                 qPrintable(run.err));
        QCOMPARE(tmp.count(QStringLiteral("equipes_jours")), qint64(0));
    }

    void filesWithoutEndAreRefusedAtOnce_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cause");
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero")
                                   << QStringLiteral("la première ligne n'est pas une date");
        QTest::newRow("a team file decoding past its limit")
            << QStringLiteral("bombe") << QStringLiteral("bombe de décompression");
        QTest::newRow("a user file decoding a thousand times its size")
            << QStringLiteral("bombe-membres") << QStringLiteral("bombe de décompression");
        QTest::newRow("a team file without its date line")
            << QStringLiteral("team\tteamname\tscore\twu\n123\tx\t5\t5\n")
            << QStringLiteral("la ligne de date manque");
        QTest::newRow("a user file without its date line")
            << QStringLiteral("name\tscore\twu\tteam\nx\t5\t5\t123\n")
            << QStringLiteral("la ligne de date manque");
    }

    void filesWithoutEndAreRefusedAtOnce() {
        QFETCH(QString, path);
        QFETCH(QString, cause);
        TempDatabase tmp;
        QTemporaryDir dir;
        if (path.startsWith(QStringLiteral("bombe"))) {
            const bool users = path.endsWith(QStringLiteral("membres"));
            path = dir.filePath(QStringLiteral("daily_summary.txt.bz2"));
            QByteArray text = users ? kStampApril1 + "\nname\tscore\twu\tteam\n"
                                    : kStampApril1 + "\nteam\tteamname\tscore\twu\n123\tx\t5\t5\n";
            text += QByteArray(users ? 70 << 20 : 33 << 20, '\n');
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bzip2Compress(text, 9));
            file.close();
        } else if (path.contains(QLatin1Char('\t'))) {
            const QByteArray text = path.toUtf8();
            path = dir.filePath(QStringLiteral("jour.txt"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
            file.close();
        }
        const Run run = runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"),
                                 path, QStringLiteral("--equipe"), QString::number(kFetchTeam)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(cause), qPrintable(run.err));
        QCOMPARE(tmp.count(QStringLiteral("equipes_jours")), qint64(0));
    }

    void aMembersNameCannotSteerTheTerminal() {
        // A newcomer named with terminal escapes: its alert is printed inert.
        TempDatabase tmp;
        HttpServer server;
        server.answer(kTeams, {200, teamSummary(kStampApril1)});
        server.answer(kUsers, {200, userSummary(kStampApril1)});
        QCOMPARE(fetch(tmp, server).exitCode, 0);
        server.answer(kUsers,
                      {200, bzip2Compress(userSummaryText(kStampApril2) +
                                              "\x1b]0;PWNED\x07\x1b[2Jevil\t5000000\t5\t123\n",
                                          1)});
        const Run run = fetch(tmp, server);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("\uFFFD]0;PWNED\uFFFD\uFFFD[2Jevil")),
                 qPrintable(run.out));
        QVERIFY(!run.out.contains(QChar(0x1B)) && !run.out.contains(QChar(0x07)));
    }

    void anAddressWithAUserIsNeverShownWithIt() {
        TempDatabase tmp;
        HttpServer server;
        server.answer(kTeams, {200, teamSummary(kStampApril1), "application/x-bzip2", "\"t\""});
        server.answer(kUsers, {404, "absent", "text/plain"});
        QString teams = server.url(kTeams);
        teams.replace(QStringLiteral("http://"), QStringLiteral("http://moi:secret@"));
        QString users = server.url(kUsers);
        users.replace(QStringLiteral("http://"), QStringLiteral("http://moi:secret@"));
        const Run run = runVemo({QStringLiteral("--db"), tmp.path(),
                                 QStringLiteral("--telecharger"), QStringLiteral("--equipe"),
                                 QString::number(kFetchTeam), QStringLiteral("--url-membres"),
                                 users, QStringLiteral("--url-equipes"), teams});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(server.url(kUsers)), qPrintable(run.err));
        QVERIFY2(!(run.out + run.err).contains(QStringLiteral("secret")), qPrintable(run.err));
        QVERIFY(!tmp.dump(QStringLiteral("telechargements")).contains(QStringLiteral("secret")));
    }

    void withoutAnyHomeTheCacheIsNotGuessed() {
        TempDatabase tmp;
        QProcess process;
        QProcessEnvironment environment = programEnvironment();
        environment.remove(QStringLiteral("HOME"));
        environment.remove(QStringLiteral("XDG_CACHE_HOME"));
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(VEMO_EXECUTABLE));
        process.setArguments(
            {QStringLiteral("--db"), tmp.path(), QStringLiteral("--telecharger"),
             QStringLiteral("--url-membres"), QStringLiteral("http://127.0.0.1:1/u"),
             QStringLiteral("--url-equipes"), QStringLiteral("http://127.0.0.1:1/t")});
        process.start();
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("ni HOME ni XDG_CACHE_HOME")), qPrintable(err));
    }

    void refusals_data() {
        QTest::addColumn<HttpAnswer>("answer");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("attempts");

        const QByteArray file = userSummary(kStampApril1, 3000);
        QTest::newRow("404") << HttpAnswer{404, "absent", "text/plain"}
                             << QStringLiteral("le serveur répond 404") << 1;
        QTest::newRow("500, tried three times") << HttpAnswer{500, "panne", "text/plain"}
                                                << QStringLiteral("le serveur répond 500") << 3;
        QTest::newRow("an HTML page")
            << HttpAnswer{200, "<!DOCTYPE html>\n<html><body>Portail</body></html>", "text/html"}
            << QStringLiteral("page HTML") << 1;
        HttpAnswer cut{200, file};
        cut.cutAt = file.size() / 2;
        QTest::newRow("a cut download, tried three times")
            << cut << QStringLiteral("téléchargement coupé") << 3;
        HttpAnswer stalled{200, file};
        stalled.stallAt = 100;
        QTest::newRow("a stalled transfer, tried three times")
            << stalled << QStringLiteral("aucun octet reçu pendant 1 s") << 3;
        QTest::newRow("a damaged stream") << HttpAnswer{200, file.left(file.size() - 20)}
                                          << QStringLiteral("incomplet ou endommagé") << 1;
        QTest::newRow("a file of another kind")
            << HttpAnswer{200, teamSummary(kStampApril1)}
            << QStringLiteral("n'est pas le résumé quotidien des membres") << 1;
        HttpAnswer away{302, {}, "text/plain"};
        away.location = "http://192.0.2.1/daily_user_summary.txt.bz2";
        QTest::newRow("a redirect away from the loopback address")
            << away << QStringLiteral("redirection vers http://192.0.2.1") << 1;
    }

    void refusals() {
        QFETCH(HttpAnswer, answer);
        QFETCH(QString, cause);
        QFETCH(int, attempts);
        TempDatabase tmp;
        tmp.fillRanking(QStringLiteral("vemo_jour"), 3);
        const QString before = tmp.dump(QStringLiteral("vemo_jour"));
        HttpServer server;
        server.answer(kTeams, {200, teamSummary(kStampApril1)});
        server.answer(kUsers, answer);
        const Run run = fetch(tmp, server, {QStringLiteral("--delai-reseau"), QStringLiteral("1")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(
                     QStringLiteral("Téléchargement de %1 impossible").arg(server.url(kUsers))),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(cause), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("La base de données n'a pas été modifiée.")),
                 qPrintable(run.err));
        QCOMPARE(server.requestCount(kUsers), attempts);
        QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), before);
        QCOMPARE(tmp.count(QStringLiteral("telechargements")), qint64(0));
    }

    void noServerIsTriedThreeTimes() {
        TempDatabase tmp;
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        const QString url = QStringLiteral("http://127.0.0.1:%1/x.bz2").arg(closedPort);
        const Run run =
            runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--telecharger"),
                     QStringLiteral("--url-membres"), url, QStringLiteral("--url-equipes"), url,
                     QStringLiteral("--delai-reseau"), QStringLiteral("1")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("connexion refusée par le serveur (3 essais)")),
                 qPrintable(run.err));
        QCOMPARE(run.err.count(QStringLiteral("Nouvel essai dans")), 2);
    }

    void aServerWithoutAValidCertificateIsRefused() {
        // The server speaks plain HTTP: TLS cannot be set up, and is never skipped.
        TempDatabase tmp;
        HttpServer server;
        server.answer(kTeams, {200, teamSummary(kStampApril1)});
        QString url = server.url(kTeams);
        url.replace(QStringLiteral("http://"), QStringLiteral("https://"));
        const Run run =
            runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--telecharger"),
                     QStringLiteral("--url-membres"), url, QStringLiteral("--url-equipes"), url,
                     QStringLiteral("--delai-reseau"), QStringLiteral("2")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Téléchargement de %1 impossible : connexion TLS "
                                                 "refusée")
                                      .arg(url)),
                 qPrintable(run.err));
        QVERIFY(!run.err.contains(QStringLiteral("Nouvel essai")));
        QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(0));
    }

    void theOfficialAddressesAreRefusedInTheSuite() {
        // A forgotten override fails before any request goes out.
        TempDatabase tmp;
        const Run run =
            runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--telecharger")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(
                     QStringLiteral("https://apps.foldingathome.org/daily_team_summary.txt.bz2")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("seule l'adresse 127.0.0.1 est permise")),
                 qPrintable(run.err));
        QVERIFY(!run.err.contains(QStringLiteral("Nouvel essai")));
    }

    void badOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("stall of zero") << QStringList{
            QStringLiteral("--telecharger"), QStringLiteral("--delai-reseau"), QStringLiteral("0")};
        QTest::newRow("stall not a number")
            << QStringList{QStringLiteral("--telecharger"), QStringLiteral("--delai-reseau"),
                           QStringLiteral("1s")};
        QTest::newRow("address without the download")
            << QStringList{QStringLiteral("--url-membres"), QStringLiteral("http://127.0.0.1/")};
        QTest::newRow("with --import") << QStringList{
            QStringLiteral("--telecharger"), QStringLiteral("--import"), QStringLiteral("x.txt")};
    }

    void badOptions() {
        QFETCH(QStringList, args);
        TempDatabase tmp;
        const Run run = runVemo(QStringList{QStringLiteral("--db"), tmp.path()} + args);
        QCOMPARE(run.exitCode, 64);
    }
};

QTEST_GUILESS_MAIN(TestHeadlessFetch)
#include "test_headless_fetch.moc"
