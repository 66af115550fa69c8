// --publier against the tests' own server on 127.0.0.1 playing Discord and Telegram: the
// day's parts in order with every mention off and the names escaped, a 429 waited out, a
// refusal midway that the next run finishes without sending a part twice, "déjà publié",
// the secrets' file refused when others may read it, and the secrets in no output nor in the
// base.
#include "publish/post_parts.h"
#include "report/report_formats.h"
#include "store/publication_store.h"
#include "support/http_server.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include "publish_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(vemo::test::HttpAnswer)

using namespace vemo;
using namespace vemo::test;

namespace {

const QByteArray kWebhookPath = "/api/webhooks/123456/secret-webhook-part";
const QByteArray kToken = "987654:secret-token-part";
const QByteArray kTelegramPath = "/bot" + kToken + "/sendMessage";
const QByteArray kChat = "-1001234";

const HttpAnswer kDiscordTaken{204, {}, {}};
const HttpAnswer kTelegramTaken{200, R"({"ok":true,"result":{}})", "application/json"};

QJsonObject bodyOf(const HttpRequest& request) {
    return QJsonDocument::fromJson(request.body).object();
}

// The text each request carried, in the order they came.
QStringList postedTexts(const QList<HttpRequest>& requests) {
    QStringList texts;
    for (const HttpRequest& request : requests) {
        const QJsonObject body = bodyOf(request);
        texts << (body.contains(QLatin1String("content"))
                      ? body.value(QLatin1String("content")).toString()
                      : body.value(QLatin1String("text")).toString());
    }
    return texts;
}

} // namespace

class TestHeadlessPublish : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<TempDatabase> m_tmp;
    std::unique_ptr<HttpServer> m_server;

    QString settingsPath() const {
        return m_config->filePath(QStringLiteral("vemo/publication.ini"));
    }

    // The settings' file as a user would write it.
    void setUp(const QByteArray& content, mode_t mode = 0600, const QByteArray& webhook = {}) {
        const QByteArray hook = webhook.isEmpty() ? m_server->url(kWebhookPath).toUtf8() : webhook;
        QVERIFY(QDir().mkpath(m_config->filePath(QStringLiteral("vemo"))));
        QVERIFY(publish_fixture::writeSettingsFile(
            settingsPath(),
            "[discord]\nwebhook=" + hook + "\n[telegram]\ntoken=" + kToken + "\nchat=" + kChat +
                "\n[publication]\ncontenu=" + content + "\n",
            mode));
    }

    Run publish(const QStringList& more = {}) {
        Run run = runVemo(
            QStringList{QStringLiteral("--db"), m_tmp->path(), QStringLiteral("--publier")} + more);
        // Whatever happened, no secret is shown.
        for (const QString& output : {run.out, run.err}) {
            if (output.contains(QLatin1String("secret")) || output.contains(QLatin1String(kToken)))
                qWarning("secret shown: %s", qPrintable(output));
        }
        return run;
    }

    // The day's parts as the program makes them.
    QStringList dayParts(PostService service, PostContent content) {
        const DayReport report =
            readDayReport(m_tmp->db(), ReportTeam{std::nullopt, QString(), std::nullopt});
        return postParts(service, report, readDayAlerts(m_tmp->db(), 2), content);
    }

    static bool showsSecret(const Run& run) {
        return (run.out + run.err).contains(QLatin1String("secret"));
    }

private slots:
    void init();
    void cleanup();
    void discordPartsInOrderMentionsOff();
    void telegramEscapedInOrder();
    void rateLimitedThenSent_data();
    void rateLimitedThenSent();
    void refusedMidwayThenRest_data();
    void refusedMidwayThenRest();
    void republishSendsAgain();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void redirectNeverFollowed();
    void certificateVerified();
    void secretsNeverInTheBase();
    void emptyHistoryNothingToPost();
    void wrongArguments_data();
    void wrongArguments();
};

void TestHeadlessPublish::init() {
    m_config = std::make_unique<QTemporaryDir>();
    m_tmp = std::make_unique<TempDatabase>();
    m_server = std::make_unique<HttpServer>();
    publish_fixture::writeDays(m_tmp->db());
    m_tmp->close();
    // Never any address but the loopback one, even run by hand outside the suite.
    qputenv("VEMO_RESEAU_LOCAL_SEULEMENT", "1");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    qputenv("VEMO_TELEGRAM_API", m_server->url("").toUtf8());
    m_server->answer(kWebhookPath, kDiscordTaken);
    m_server->answer(kTelegramPath, kTelegramTaken);
}

void TestHeadlessPublish::cleanup() {
    m_server.reset();
    m_tmp.reset();
    m_config.reset();
}

void TestHeadlessPublish::discordPartsInOrderMentionsOff() {
    setUp("tout");
    const Run run = publish({QStringLiteral("discord")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!showsSecret(run));
    QVERIFY2(run.out.contains(QLatin1String("Discord (127.0.0.1)")), qPrintable(run.out));
    m_tmp->reopen();
    const QStringList expected = dayParts(PostService::Discord, PostContent::Both);
    QVERIFY(expected.size() >= 4);
    const QList<HttpRequest> requests = m_server->requests();
    QCOMPARE(postedTexts(requests), expected);
    for (const HttpRequest& request : requests) {
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, kWebhookPath);
        QVERIFY(request.headers.value("user-agent").startsWith("vemo/"));
        QVERIFY(request.headers.value("content-type").startsWith("application/json"));
        const QJsonObject body = bodyOf(request);
        QCOMPARE(body.value(QLatin1String("allowed_mentions")).toObject(),
                 (QJsonObject{{QStringLiteral("parse"), QJsonArray()}}));
        const QString content = body.value(QLatin1String("content")).toString();
        QVERIFY(content.toUcs4().size() <= 2000);
        QVERIFY(!content.contains(QLatin1String("@everyone")));
    }
    const QString all = postedTexts(requests).join(QLatin1Char('\n'));
    QVERIFY(all.contains(QString::fromUtf8("@\u200Beveryone")));
    QVERIFY(all.contains(QLatin1String("\\<b\\>Gras\\</b\\>")));
    QVERIFY(!publish_fixture::outsideCode(all).contains(QLatin1String("<b>")));
    QVERIFY(all.contains(QLatin1String("&amp;co")));
    // Telegram is set too, but only Discord was asked.
    QCOMPARE(m_server->requestCount(kTelegramPath), 0);
}

void TestHeadlessPublish::telegramEscapedInOrder() {
    setUp("tout");
    const Run run = publish({QStringLiteral("telegram")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!showsSecret(run));
    QVERIFY2(run.out.contains(QLatin1String("Telegram (127.0.0.1)")), qPrintable(run.out));
    m_tmp->reopen();
    const QStringList expected = dayParts(PostService::Telegram, PostContent::Both);
    QVERIFY(expected.size() >= 2);
    const QList<HttpRequest> requests = m_server->requests();
    QCOMPARE(postedTexts(requests), expected);
    for (const HttpRequest& request : requests) {
        const QJsonObject body = bodyOf(request);
        QCOMPARE(body.value(QLatin1String("chat_id")).toString(), QString::fromLatin1(kChat));
        QCOMPARE(body.value(QLatin1String("parse_mode")).toString(), QStringLiteral("HTML"));
        QCOMPARE(body.value(QLatin1String("disable_web_page_preview")).toBool(), true);
        const QString text = body.value(QLatin1String("text")).toString();
        QVERIFY(text.size() <= 4096);
        QVERIFY(!text.contains(QLatin1String("<b>")));
    }
    const QString all = postedTexts(requests).join(QLatin1Char('\n'));
    QVERIFY(all.contains(QLatin1String("&lt;b&gt;Gras&lt;/b&gt;")));
    QVERIFY(all.contains(QLatin1String("&amp;amp;co")));
    QCOMPARE(m_server->requestCount(kWebhookPath), 0);
}

void TestHeadlessPublish::rateLimitedThenSent_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<HttpAnswer>("limited");
    HttpAnswer discordJson{429, R"({"message":"You are being rate limited.","retry_after":0.05})",
                           "application/json"};
    HttpAnswer discordHeader{429, {}, {}};
    discordHeader.headers = "Retry-After: 1\r\n";
    HttpAnswer telegram{429,
                        R"({"ok":false,"error_code":429,"description":"Too Many Requests: )"
                        R"(retry after 1","parameters":{"retry_after":1}})",
                        "application/json"};
    QTest::newRow("discord retry_after") << QStringLiteral("discord") << discordJson;
    QTest::newRow("discord Retry-After") << QStringLiteral("discord") << discordHeader;
    QTest::newRow("telegram retry_after") << QStringLiteral("telegram") << telegram;
}

void TestHeadlessPublish::rateLimitedThenSent() {
    QFETCH(QString, service);
    QFETCH(HttpAnswer, limited);
    setUp("rapport");
    const bool discord = service == QLatin1String("discord");
    const QByteArray path = discord ? kWebhookPath : kTelegramPath;
    const HttpAnswer taken = discord ? kDiscordTaken : kTelegramTaken;
    m_server->answerInTurn(path, {limited, taken});
    const Run run = publish({service});
    QCOMPARE(run.exitCode, 0);
    m_tmp->reopen();
    const QStringList expected =
        dayParts(discord ? PostService::Discord : PostService::Telegram, PostContent::Report);
    // The first part went twice, the second time taken; the rest once each.
    QCOMPARE(postedTexts(m_server->requests()), QStringList{expected.first()} + expected);
}

void TestHeadlessPublish::refusedMidwayThenRest_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<HttpAnswer>("refusal");
    QTest::addColumn<QString>("said");
    // The service's text, which here echoes the token: shown without it.
    QTest::newRow("discord 500")
        << QStringLiteral("discord")
        << HttpAnswer{500, R"({"message":"Internal error on secret-webhook-part"})",
                      "application/json"}
        << QStringLiteral("Internal error");
    QTest::newRow("telegram 400")
        << QStringLiteral("telegram")
        << HttpAnswer{400, R"({"ok":false,"description":"Bad Request: message is too long"})",
                      "application/json"}
        << QStringLiteral("Bad Request: message is too long");
    QTest::newRow("discord 429 too long")
        << QStringLiteral("discord")
        << HttpAnswer{429, R"({"message":"You are being rate limited.","retry_after":600})",
                      "application/json"}
        << QStringLiteral("attendre 600 s");
}

void TestHeadlessPublish::refusedMidwayThenRest() {
    QFETCH(QString, service);
    QFETCH(HttpAnswer, refusal);
    QFETCH(QString, said);
    setUp("tout");
    const bool discord = service == QLatin1String("discord");
    const QByteArray path = discord ? kWebhookPath : kTelegramPath;
    const HttpAnswer taken = discord ? kDiscordTaken : kTelegramTaken;
    m_tmp->reopen();
    const QStringList parts =
        dayParts(discord ? PostService::Discord : PostService::Telegram, PostContent::Both);
    m_tmp->close();
    QVERIFY(parts.size() >= 2);
    // The last part refused: every one before it went out.
    QList<HttpAnswer> turns;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        turns << taken;
    turns << refusal << taken;
    m_server->answerInTurn(path, turns);

    const Run first = publish({service});
    QCOMPARE(first.exitCode, 1);
    QVERIFY2(first.err.contains(said), qPrintable(first.err));
    QVERIFY(!showsSecret(first));
    QVERIFY2(
        first.err.contains(QStringLiteral("La partie %1 n'a pas été envoyée").arg(parts.size())),
        qPrintable(first.err));
    QStringList went;
    for (qsizetype i = 1; i < parts.size(); ++i)
        went << QString::number(i);
    QVERIFY2(first.err.contains(QStringLiteral("parties envoyées : %1.").arg(went.join(", "))),
             qPrintable(first.err));
    QCOMPARE(postedTexts(m_server->requests()), parts);

    m_server->clearRequests();
    const Run second = publish({service});
    QCOMPARE(second.exitCode, 0);
    // Only the one left.
    QCOMPARE(postedTexts(m_server->requests()), QStringList{parts.last()});

    m_server->clearRequests();
    const Run third = publish({service});
    QCOMPARE(third.exitCode, 3);
    QVERIFY2(third.out.contains(QRegularExpression(
                 QStringLiteral("déjà publié le [0-3][0-9]/[01][0-9] à [0-2][0-9]:[0-5][0-9]"))),
             qPrintable(third.out));
    QCOMPARE(m_server->requests().size(), 0);
}

void TestHeadlessPublish::republishSendsAgain() {
    setUp("rapport");
    QCOMPARE(publish().exitCode, 0);
    const int posted = int(m_server->requests().size());
    // Both services set: each got the day.
    QVERIFY(m_server->requestCount(kWebhookPath) >= 1);
    QVERIFY(m_server->requestCount(kTelegramPath) >= 1);
    m_server->clearRequests();
    const Run again = publish();
    QCOMPARE(again.exitCode, 3);
    QVERIFY2(again.out.contains(QStringLiteral("Discord (127.0.0.1) : le 09/04/2024 est déjà "
                                               "publié le ")),
             qPrintable(again.out));
    QVERIFY(again.out.contains(QStringLiteral("Telegram (127.0.0.1) : le 09/04/2024 est déjà "
                                              "publié le ")));
    QCOMPARE(m_server->requests().size(), 0);
    QCOMPARE(publish({QStringLiteral("--republier")}).exitCode, 0);
    QCOMPARE(int(m_server->requests().size()), posted);
}

void TestHeadlessPublish::refusedBeforeSending_data() {
    QTest::addColumn<QByteArray>("webhook");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    QTest::newRow("others may read") << QByteArray() << 0644 << QStringLiteral("chmod 600");
    QTest::newRow("group may read") << QByteArray() << 0640 << QStringLiteral("chmod 600");
    // The suite's own rule: nothing but 127.0.0.1 is ever asked.
    QTest::newRow("discord.com in the tests")
        << QByteArray("https://discord.com/api/webhooks/1/secret-hook") << 0600
        << QStringLiteral("Discord (discord.com) : seule l'adresse 127.0.0.1");
    QTest::newRow("not a webhook")
        << QByteArray("ftp://127.0.0.1/secret-hook") << 0600
        << QStringLiteral("Discord (127.0.0.1) : l'adresse n'est pas une adresse http ou https");
}

void TestHeadlessPublish::refusedBeforeSending() {
    QFETCH(QByteArray, webhook);
    QFETCH(int, mode);
    QFETCH(QString, message);
    setUp("rapport", mode_t(mode), webhook);
    const Run run = publish({QStringLiteral("discord")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!showsSecret(run));
    QCOMPARE(m_server->requests().size(), 0);
}

void TestHeadlessPublish::redirectNeverFollowed() {
    setUp("rapport");
    HttpAnswer moved{302, {}, "text/plain"};
    moved.location = m_server->url("/elsewhere").toUtf8();
    m_server->answer(kWebhookPath, moved);
    const Run run = publish({QStringLiteral("discord")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("redirection refusée")), qPrintable(run.err));
    QCOMPARE(m_server->requestCount("/elsewhere"), 0);
    QVERIFY(!showsSecret(run));
}

// A server whose certificate no authority of the system signed: nothing is posted to it.
void TestHeadlessPublish::certificateVerified() {
    HttpServer tls(HttpServer::Scheme::Https);
    tls.answer(kWebhookPath, kDiscordTaken);
    setUp("rapport", 0600, tls.url(kWebhookPath).toUtf8());
    const Run run = publish({QStringLiteral("discord")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("connexion TLS refusée")), qPrintable(run.err));
    QCOMPARE(tls.requests().size(), 0);
    QVERIFY(!showsSecret(run));
}

void TestHeadlessPublish::secretsNeverInTheBase() {
    setUp("tout");
    QCOMPARE(publish().exitCode, 0);
    QCOMPARE(publish().exitCode, 3);
    m_tmp->reopen();
    // What was posted is kept, part by part: not the address nor the token.
    QVERIFY(m_tmp->count(QStringLiteral("publications")) >= 6);
    Statement rows = m_tmp->db().prepare(
        QStringLiteral("SELECT jour || service || partie || envoye FROM publications"));
    while (rows.step())
        QVERIFY(!rows.text(0).contains(QLatin1String("secret")));
    m_tmp->close();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        QFile file(m_tmp->path() + suffix);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains("secret-webhook-part"));
        QVERIFY(!bytes.contains("secret-token-part"));
    }
}

void TestHeadlessPublish::emptyHistoryNothingToPost() {
    m_tmp = std::make_unique<TempDatabase>();
    m_tmp->close();
    setUp("tout");
    const Run run = publish();
    QCOMPARE(run.exitCode, 3);
    QVERIFY(run.err.contains(QLatin1String("L'historique est vide")));
    QCOMPARE(m_server->requests().size(), 0);
    QFile::remove(settingsPath());
    const Run unset = publish();
    QCOMPARE(unset.exitCode, 1);
    QVERIFY(unset.err.contains(QStringLiteral("Aucune publication n'est réglée")));
}

void TestHeadlessPublish::wrongArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown service")
        << QStringList{QStringLiteral("--publier"), QStringLiteral("mastodon")}
        << QStringLiteral("Service « mastodon » inconnu");
    QTest::newRow("republish alone") << QStringList{QStringLiteral("--republier")}
                                     << QStringLiteral("--republier va avec --publier.");
    QTest::newRow("with another command")
        << QStringList{QStringLiteral("--publier"), QStringLiteral("--alertes"),
                       QStringLiteral("a.txt")}
        << QStringLiteral("ne vont pas ensemble");
}

void TestHeadlessPublish::wrongArguments() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    setUp("rapport");
    const Run run = runVemo(QStringList{QStringLiteral("--db"), m_tmp->path()} + args);
    QCOMPARE(run.exitCode, 64);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(m_server->requests().size(), 0);
}

QTEST_GUILESS_MAIN(TestHeadlessPublish)
#include "test_headless_publish.moc"
