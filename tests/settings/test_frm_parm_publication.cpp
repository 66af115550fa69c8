// The group "Publication" of the settings dialog: the secrets written to the user's own file
// (0600), never to the base; a file others may read not used; "Essayer" posting one line to a
// server of the test's own and showing what it answered.
#include "main_window/frm_vemo.h"
#include "publish/publication_settings.h"
#include "settings/gui/frm_parm.h"
#include "support/http_server.h"
#include "support/test_db.h"
#include "widgets/message_box.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace vemo;

namespace {

// Both constants contain the word "secret", so a test can search a file or a message for that one
// word and catch either of them.
const QByteArray kWebhookPath = "/api/webhooks/42/secret-webhook-part";
const QByteArray kToken = "4242:secret-token-part";

// Plain pointers to widgets the window owns: they are good only while that window lives, so a new
// window needs a new groupOf().
struct Group {
    QLineEdit* webhook;
    QLineEdit* token;
    QLineEdit* chat;
    QComboBox* content;
    QPushButton* tryIt;
    QLabel* answer;
    QPushButton* ok;
};

// The braces fill Group by position, so the lookups must keep the order of its fields; swapping
// two of the QLineEdit ones would still compile. findChild gives null when no child has that name
// and type.
Group groupOf(FrmParm* window) {
    return {window->findChild<QLineEdit*>(QStringLiteral("txt_webhook")),
            window->findChild<QLineEdit*>(QStringLiteral("txt_jeton")),
            window->findChild<QLineEdit*>(QStringLiteral("txt_chat")),
            window->findChild<QComboBox*>(QStringLiteral("cmb_contenu")),
            window->findChild<QPushButton*>(QStringLiteral("bt_essayer")),
            window->findChild<QLabel*>(QStringLiteral("lbl_publication")),
            window->findChild<QPushButton*>(QStringLiteral("bt_ok"))};
}

// The mask drops the file type and keeps the permission bits: a regular file's 0100600 gives 0600.
// The struct starts zeroed, so a failed stat gives 0, which cannot pass for 0600.
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

class TestFrmParmPublication : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<test::HttpServer> m_server;

    QString settingsPath() const {
        return m_config->filePath(QStringLiteral("vemo/publication.ini"));
    }

private slots:
    // QtTest runs this before each test and each data row. The variables are set before the test
    // builds a window, which keeps the settings file in the temporary directory and out of the
    // user's own configuration.
    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
        m_server = std::make_unique<test::HttpServer>();
        // The empty path gives the server's root, so Telegram requests reach the test's server as
        // well; the Discord address needs no variable, being typed in whole.
        qputenv("VEMO_TELEGRAM_API", m_server->url("").toUtf8());
    }
    // Called after a failed test too, so the directory and the secrets written in it do not
    // outlive the test.
    void cleanup() {
        m_server.reset();
        m_config.reset();
    }
    void okWritesTheSecretsToTheUsersFile();
    void othersMayReadTheFile();
    void refusedAddress();
    void tryPostsOneLine_data();
    void tryPostsOneLine();
};

// Follows one set of values through a save, a read of the file, a search of the base, a second
// opening and a removal.
void TestFrmParmPublication::okWritesTheSecretsToTheUsersFile() {
    test::TempDatabase tmp;
    tmp.setSettings(QStringLiteral("/stats"), 50);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.showSettings();
    Group group = groupOf(main.settingsWindow());
    QVERIFY(group.webhook && group.token && group.chat && group.content && group.ok);
    QVERIFY(group.webhook->text().isEmpty());
    group.webhook->setText(m_server->url(kWebhookPath));
    group.token->setText(QString::fromLatin1(kToken));
    group.chat->setText(QStringLiteral("-1001"));
    // The third entry of the list is the one that must read back from the file as
    // PostContent::Both.
    group.content->setCurrentIndex(2);
    group.ok->click();
    QVERIFY2(messages.messages().empty(), qPrintable(messages.last()));
    // Runs the pending deleteLater() calls, which would otherwise wait for the event loop. The
    // pointers in group are dead from here until it is filled again from the second window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.settingsWindow() == nullptr);

    QCOMPARE(modeOf(settingsPath()), mode_t(0600));
    const PublicationSettingsRead read = readPublicationSettings(settingsPath());
    QCOMPARE(read.settings.webhook, m_server->url(kWebhookPath));
    QCOMPARE(read.settings.telegramToken, QString::fromLatin1(kToken));
    QCOMPARE(read.settings.telegramChat, QStringLiteral("-1001"));
    QCOMPARE(read.settings.content, PostContent::Both);
    // Closed first, then read as raw bytes: the search covers the whole file, whichever table or
    // column a secret might have landed in.
    tmp.close();
    QFile base(tmp.path());
    QVERIFY(base.open(QIODevice::ReadOnly));
    QVERIFY(!base.readAll().contains("secret"));
    tmp.reopen();

    // Shown again at the next opening; emptied, the file goes.
    FrmVemo again(tmp.db());
    again.showSettings();
    group = groupOf(again.settingsWindow());
    QCOMPARE(group.webhook->text(), m_server->url(kWebhookPath));
    QCOMPARE(group.content->currentIndex(), 2);
    group.webhook->clear();
    group.token->clear();
    group.chat->clear();
    // The content list still stands at index 2, so a choice of content alone must not keep the
    // file alive.
    group.ok->click();
    QVERIFY(!QFile::exists(settingsPath()));
}

// Writes the file by hand, before the window is built. The directory has to be made first, since
// QFile::open creates no missing directories.
void TestFrmParmPublication::othersMayReadTheFile() {
    QVERIFY(QDir().mkpath(m_config->filePath(QStringLiteral("vemo"))));
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[discord]\nwebhook=" + m_server->url(kWebhookPath).toUtf8() + "\n");
    file.close();
    // Set explicitly, so that the mode does not depend on the umask of whoever runs the test.
    QVERIFY(::chmod(QFile::encodeName(settingsPath()).constData(), 0644) == 0);
    test::TempDatabase tmp;
    tmp.setSettings(QStringLiteral("/stats"), 50);
    MessageRecorder messages;
    FrmParm window(tmp.db(), nullptr);
    const Group group = groupOf(&window);
    // Nothing has been clicked yet: opening the window is enough to show the advice and to leave
    // the address out.
    QVERIFY(group.answer->text().contains(QStringLiteral("chmod 600")));
    QVERIFY(group.webhook->text().isEmpty());
    // Given again and saved: the user's alone.
    group.webhook->setText(m_server->url(kWebhookPath));
    // The file already exists with 0644, so this checks that saving tightens the mode instead of
    // keeping the one it finds.
    group.ok->click();
    QVERIFY(messages.messages().empty());
    QCOMPARE(modeOf(settingsPath()), mode_t(0600));
}

void TestFrmParmPublication::refusedAddress() {
    test::TempDatabase tmp;
    tmp.setSettings(QStringLiteral("/stats"), 50);
    MessageRecorder messages;
    FrmParm window(tmp.db(), nullptr);
    const Group group = groupOf(&window);
    group.webhook->setText(QStringLiteral("ftp://127.0.0.1/secret-webhook-part"));
    group.ok->click();
    // The count comes first because QCOMPARE leaves the test when it fails, and front() on an
    // empty list is undefined.
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QVERIFY(messages.last().startsWith(QLatin1String("Discord (127.0.0.1) : ")));
    // The warning may name the host, but not the path, which is where the secret part of the
    // address sits.
    QVERIFY(!messages.last().contains(QLatin1String("secret")));
    QVERIFY(!QFile::exists(settingsPath()));
}

// A taken message shows the status alone. A refusal also quotes the service's reason, found under
// "message" for Discord and under "description" for Telegram.
void TestFrmParmPublication::tryPostsOneLine_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::newRow("discord taken")
        << "discord" << 204 << QByteArray() << "Discord (127.0.0.1) a répondu 204 : message reçu.";
    QTest::newRow("discord refused")
        << "discord" << 404 << QByteArray(R"({"message":"Unknown Webhook","code":10015})")
        << "Discord (127.0.0.1) : le service répond 404 « Unknown Webhook ».";
    QTest::newRow("telegram taken") << "telegram" << 200 << QByteArray(R"({"ok":true})")
                                    << "Telegram (127.0.0.1) a répondu 200 : message reçu.";
    QTest::newRow("telegram refused")
        << "telegram" << 400
        << QByteArray(R"({"ok":false,"description":"Bad Request: chat not found"})")
        << "Telegram (127.0.0.1) : le service répond 400 « Bad Request: chat not found ».";
}

void TestFrmParmPublication::tryPostsOneLine() {
    QFETCH(QString, service);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    const bool discord = service == QLatin1String("discord");
    // Telegram takes the token in the path, here /bot4242:secret-token-part/sendMessage, where
    // Discord's secret is part of the webhook address.
    const QByteArray path = discord ? kWebhookPath : "/bot" + kToken + "/sendMessage";
    m_server->answer(path, test::HttpAnswer{status, body, "application/json"});
    test::TempDatabase tmp;
    tmp.setSettings(QStringLiteral("/stats"), 50);
    MessageRecorder messages;
    FrmParm window(tmp.db(), nullptr);
    window.show();
    const Group group = groupOf(&window);
    if (discord) {
        group.webhook->setText(m_server->url(kWebhookPath));
    } else {
        group.token->setText(QString::fromLatin1(kToken));
        group.chat->setText(QStringLiteral("@equipe_vemo"));
    }
    group.tryIt->click();
    // The answer comes through the event loop, which this macro keeps running. The button being
    // enabled again marks the end of the trial, so the label is read only after it.
    QTRY_VERIFY(group.tryIt->isEnabled());
    QCOMPARE(group.answer->text(), shown);
    const QList<test::HttpRequest> requests = m_server->requests();
    // Exactly one request, in the refused rows too: a 404 or a 400 is not tried again.
    QCOMPARE(requests.size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(requests.front().body).object();
    QCOMPARE(sent.value(discord ? QLatin1String("content") : QLatin1String("text")).toString(),
             FrmParm::kTrialMessage);
    // Tried, not saved.
    QVERIFY(!QFile::exists(settingsPath()));
    // Every data row saves to the same path, so after a full run the picture is that of the last
    // row.
    if (!qEnvironmentVariableIsEmpty("VEMO_SCREENSHOT"))
        window.grab().save(qEnvironmentVariable("VEMO_SCREENSHOT"));
}

QTEST_MAIN(TestFrmParmPublication)
#include "test_frm_parm_publication.moc"
