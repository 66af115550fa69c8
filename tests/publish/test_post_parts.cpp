// The day's messages as each service gets them, and the secrets' file: Telegram's cut between
// lines into escaped messages of at most 4 096 characters, never inside a character or an
// entity; the day's parts in order for both services; the file readable by its owner alone.
#include "publish/post_parts.h"
#include "publish/post_service.h"
#include "publish/publication_settings.h"
#include "report/report_formats.h"
#include "support/test_db.h"

#include "publish_fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace vemo;

namespace {

// The text a Telegram message shows, its markup read back.
QString shownText(QString message) {
    message.remove(QStringLiteral("<pre>"));
    message.remove(QStringLiteral("</pre>"));
    message.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    message.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // The ampersand is read back last: a "&lt;" of the text itself travels as "&amp;lt;", and
    // undoing the ampersand first would turn it into "<".
    message.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return message;
}

// Keeps the permission bits alone, without the file type that st_mode also carries. The zeroed
// struct makes a failed stat() read as mode 0, which none of the expected modes equals.
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

// Qt Test runs a slot once for each row given by the slot of the same name with "_data". A failed
// check returns from the slot at once, so a change to the whole process, such as the umask, must
// be undone before the next check.
class TestPostParts : public QObject {
    Q_OBJECT
private slots:
    void telegramMessagesCutBetweenLines_data();
    void telegramMessagesCutBetweenLines();
    void dayPartsInOrder_data();
    void dayPartsInOrder();
    void settingsFileIsTheOwnersAlone();
    void settingsFileOthersMayReadIsRefused_data();
    void settingsFileOthersMayReadIsRefused();
    void settingsFileBadContentIsRefused();
};

void TestPostParts::telegramMessagesCutBetweenLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("messages");
    QTest::addColumn<bool>("wholeLines"); // every line of the text is whole in one message

    QTest::newRow("short") << QStringLiteral("Titre\n=====\n\n<b> & co\n") << 1 << true;
    QStringList lines;
    for (int i = 0; i < 600; ++i)
        lines << QStringLiteral("Ligne %1 : <b>&amp;</b>").arg(i);
    // 600 lines of 28 characters, 46 once escaped: about 27 600 characters.
    QTest::newRow("many lines") << lines.join(QLatin1Char('\n')) << 7 << true;
    // An ampersand takes five characters once escaped, 15 000 in all. The two tags leave 4 096 -
    // 11 = 4 085 for the text, or 817 whole entities: three messages hold 2 451 of them, so a
    // fourth is needed.
    QTest::newRow("one long line of entities") << QString(3000, QLatin1Char('&')) << 4 << false;
    QString emoji;
    for (int i = 0; i < 3000; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units each
    // 6 000 units for two messages. The room of 4 085 is odd, so a message filled to its last unit
    // would end on half an emoji.
    QTest::newRow("one long line of emoji") << emoji << 2 << false;
}

void TestPostParts::telegramMessagesCutBetweenLines() {
    QFETCH(QString, text);
    QFETCH(int, messages);
    QFETCH(bool, wholeLines);
    const QStringList cut = telegramMessages(text);
    QCOMPARE(cut.size(), messages);
    QString shown;
    for (const QString& message : cut) {
        QVERIFY(message.size() <= kTelegramMessageLimit);
        QVERIFY(message.startsWith(QLatin1String("<pre>")));
        QVERIFY(message.endsWith(QLatin1String("</pre>")));
        // The opening tag is 5 characters long, both tags together 11.
        const QString inner = message.mid(5, message.size() - 11);
        // No markup of the text's own, no entity cut in two, no character split.
        QVERIFY(!inner.contains(QLatin1Char('<')));
        // Finds an ampersand that begins none of the three entities: a stray one, or the head of
        // an entity cut at the end of a message, such as "&am".
        QVERIFY(!inner.contains(QRegularExpression(QStringLiteral("&(?!amp;|lt;|gt;)"))));
        // An emoji split by the cut would leave its high half at the end of one message and its
        // low half at the start of the next, so both ends are looked at.
        QVERIFY(!inner.back().isHighSurrogate());
        QVERIFY(!inner.front().isLowSurrogate());
        // The newline where two messages meet may be gone, so one is added. A line cut inside
        // itself must join up again with nothing added.
        shown += shownText(message) + (wholeLines ? QStringLiteral("\n") : QString());
    }
    if (wholeLines) {
        QStringList expected = text.split(QLatin1Char('\n'));
        // Blank lines are left out on both sides: one may be lost at a cut, and the newline added
        // above may make one. The other lines must match in text and order.
        expected.removeAll(QString());
        QStringList got = shown.split(QLatin1Char('\n'));
        got.removeAll(QString());
        QCOMPARE(got, expected);
    } else {
        QCOMPARE(shown, text);
    }
}

void TestPostParts::dayPartsInOrder_data() {
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("content");
    // Two services by three contents give six rows. The enums travel as int, a type the columns
    // know, and are cast back in the test.
    for (const PostService service : {PostService::Discord, PostService::Telegram}) {
        for (const PostContent content :
             {PostContent::Report, PostContent::Alerts, PostContent::Both})
            QTest::addRow("%s %s", qPrintable(postServiceKey(service)),
                          qPrintable(postContentKey(content)))
                << int(service) << int(content);
    }
}

void TestPostParts::dayPartsInOrder() {
    QFETCH(int, service);
    QFETCH(int, content);
    test::TempDatabase tmp;
    publish_fixture::writeDays(tmp.db());
    const DayReport report =
        readDayReport(tmp.db(), ReportTeam{std::nullopt, QString(), std::nullopt});
    const DayAlerts alerts = readDayAlerts(tmp.db(), 2);
    QCOMPARE(report.day, QDate(2024, 4, 9));
    // Without at least this many alerts, the search for the new members' numbers below would have
    // too little to find.
    QVERIFY(int(alerts.alerts.size()) >= publish_fixture::kNewMembers);

    const QStringList parts = postParts(PostService(service), report, alerts, PostContent(content));
    const bool discord = PostService(service) == PostService::Discord;
    // The expected list comes from the same converters as the parts, so this comparison covers
    // which documents are sent and that the report precedes the alerts. What the messages say is
    // checked further down.
    QStringList expected;
    if (PostContent(content) != PostContent::Alerts)
        expected << (discord ? discordMessages(reportDocument(report))
                             : telegramMessages(textReport(reportDocument(report))));
    if (PostContent(content) != PostContent::Report)
        expected << (discord ? discordMessages(alertsDocument(alerts))
                             : telegramMessages(textReport(alertsDocument(alerts))));
    QCOMPARE(parts, expected);
    // With both contents two parts follow from one for each. The alerts alone must also fill two,
    // which shows that the fixture is long enough to be cut.
    QVERIFY(parts.size() >= (PostContent(content) == PostContent::Report ? 1 : 2));
    const QString all = parts.join(QLatin1Char('\n'));
    // Prints the messages for reading by eye; the result of the test does not depend on it.
    if (qEnvironmentVariableIsSet("SHOW_PARTS"))
        qInfo("%s", qPrintable(all));
    // Counted in code points, not in UTF-16 units: an emoji is one here and two in size().
    for (const QString& part : parts)
        QVERIFY(part.toUcs4().size() <= (discord ? 2000 : 4096));
    if (PostContent(content) != PostContent::Report) {
        // Every new member is named, in the ranking's order.
        qsizetype at = 0;
        for (int i = 1; i <= publish_fixture::kNewMembers; ++i) {
            // Each search starts at the previous hit, so a number standing before its predecessor
            // gives -1. The padding to three digits keeps 1 from matching inside 10.
            at = all.indexOf(QStringLiteral("n°%1").arg(i, 3, 10, QLatin1Char('0')), at);
            QVERIFY2(at >= 0, qPrintable(QString::number(i)));
        }
    }
    // A name never becomes markup nor a mention: escaped where Discord reads markup (in a code
    // block it is text), escaped for Telegram's HTML everywhere.
    if (discord) {
        QVERIFY(!publish_fixture::outsideCode(all).contains(QLatin1String("<b>")));
        QVERIFY(!all.contains(QLatin1String("@everyone")));
        if (PostContent(content) != PostContent::Alerts)
            QVERIFY(all.contains(QLatin1String("- \\<b\\>Gras\\</b\\> : ")));
    } else {
        QVERIFY(!all.contains(QLatin1String("<b>")));
        QVERIFY(all.contains(QLatin1String("&lt;b&gt;Gras&lt;/b&gt;")));
        // A name that already looks like an entity is escaped once more: "&amp;co" goes out as
        // "&amp;amp;co", and Telegram shows it as it was written.
        if (PostContent(content) != PostContent::Alerts)
            QVERIFY(all.contains(QLatin1String("&amp;amp;co")));
    }
}

void TestPostParts::settingsFileIsTheOwnersAlone() {
    QTemporaryDir dir;
    // The "vemo" directory does not exist yet in the fresh temporary one, so the writer has to
    // create it.
    const QString path = dir.filePath(QStringLiteral("vemo/publication.ini"));
    PublicationSettings settings;
    settings.webhook = QStringLiteral("https://discord.com/api/webhooks/1/secret-a");
    settings.telegramToken = QStringLiteral("123:secret-b");
    settings.telegramChat = QStringLiteral("-1001");
    settings.content = PostContent::Both;
    // With the umask cleared, the system takes no permission away, so the mode found is the one
    // the writer asked for. It is put back before any check, because a failing one would leave it
    // cleared for the rest of the process.
    const mode_t before = ::umask(0);
    QString why;
    const bool written = writePublicationSettings(path, settings, &why);
    ::umask(before);
    QVERIFY2(written, qPrintable(why));
    QCOMPARE(modeOf(path), mode_t(0600));
    // Written again over a file others could read: the secret's file is the owner's again.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    QVERIFY(writePublicationSettings(path, settings, &why));
    QCOMPARE(modeOf(path), mode_t(0600));
    const PublicationSettingsRead read = readPublicationSettings(path);
    QVERIFY2(read.refusal.isEmpty(), qPrintable(read.refusal));
    QVERIFY(read.exists);
    QCOMPARE(read.settings.webhook, settings.webhook);
    QCOMPARE(read.settings.telegramToken, settings.telegramToken);
    QCOMPARE(read.settings.telegramChat, settings.telegramChat);
    QCOMPARE(read.settings.content, PostContent::Both);
    // No leftover beside it.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("vemo"))).entryList(QDir::Files),
             QStringList{QStringLiteral("publication.ini")});

    // In an INI file a newline inside a value would open a line of its own, here a second section.
    // The writer must refuse it, and the reason it gives must not quote the value, which is a
    // secret.
    settings.webhook += QStringLiteral("\n[telegram]");
    QVERIFY(!writePublicationSettings(path, settings, &why));
    QVERIFY(!why.contains(QLatin1String("secret")));
    QVERIFY(!readPublicationSettings(dir.filePath(QStringLiteral("none.ini"))).exists);
}

void TestPostParts::settingsFileOthersMayReadIsRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("0644") << 0644;
    QTest::newRow("0640") << 0640;
    QTest::newRow("0604") << 0604;
    // The group may write but not read: refused as well, so the rule is about any access by others
    // and not about reading alone.
    QTest::newRow("0620") << 0620;
}

void TestPostParts::settingsFileOthersMayReadIsRefused() {
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("publication.ini"));
    QVERIFY(publish_fixture::writeSettingsFile(
        path, "[discord]\nwebhook=https://discord.com/api/webhooks/1/secret-a\n", mode_t(mode)));
    const PublicationSettingsRead read = readPublicationSettings(path);
    // A refused file still counts as existing, which tells it from the absent one, where exists is
    // false.
    QVERIFY(read.exists);
    QVERIFY(read.refusal.contains(QLatin1String("chmod 600")));
    QVERIFY(read.refusal.contains(path));
    QVERIFY(!read.refusal.contains(QLatin1String("secret")));
    // The webhook in the file is well formed; it must not be handed over once the mode is refused.
    QVERIFY(!read.settings.discordSet());
}

void TestPostParts::settingsFileBadContentIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("publication.ini"));
    // Mode 0600, so the refusal can only come from the value. Its text lists the accepted words.
    QVERIFY(
        publish_fixture::writeSettingsFile(path, "[publication]\ncontenu=tout le reste\n", 0600));
    QVERIFY(
        readPublicationSettings(path).refusal.contains(QLatin1String("rapport, alertes ou tout")));
}

// The guiless main starts a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestPostParts)
#include "test_post_parts.moc"
