// The day's report in every format: exact texts for a forty-day history (golden files in
// tests/data/report), with and without the team's standing among teams; names that look like
// markup shown as themselves in each format; the Discord cut at 2,000 characters; the JSON feed.
#include "common/text_rules.h"
#include "report/day_report.h"
#include "report/report_document.h"
#include "report/report_formats.h"
#include "report/report_json.h"
#include "store/history_store.h"
#include "store/settings_store.h"
#include "support/history_fixture.h"
#include "support/test_db.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace vemo;

Q_DECLARE_METATYPE(vemo::ReportFormat)

namespace {

// VEMO_WRITE_GOLDEN=1 rewrites the golden files from the program's output, to be read over
// before they are committed.
void compareWithGolden(const QByteArray& actual, const QString& name) {
    const QString path = test::dataFile(QStringLiteral("report/") + name);
    if (qEnvironmentVariableIsSet("VEMO_WRITE_GOLDEN")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual);
        return;
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray expected = file.readAll();
    if (actual != expected) {
        const QList<QByteArray> a = actual.split('\n');
        const QList<QByteArray> e = expected.split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
            const QByteArray got = i < a.size() ? a[i] : QByteArray("<none>");
            const QByteArray want = i < e.size() ? e[i] : QByteArray("<none>");
            if (got != want)
                QFAIL(qPrintable(QStringLiteral("%1, line %2:\n got  %3\n want %4")
                                     .arg(name)
                                     .arg(i + 1)
                                     .arg(QString::fromUtf8(got), QString::fromUtf8(want))));
        }
    }
}

ReportTeamStanding standing() {
    ReportTeamStanding team;
    team.rank = 1234;
    team.points = 70000000;
    team.change24h = 3;
    team.change7d = -2;
    team.ppd7d = 1250000;
    team.passed = QStringList{QStringLiteral("Les <b>Rapides</b>"), QStringLiteral("[b]Nord[/b]")};
    team.passedBy = QStringList{QStringLiteral("@everyone")};
    return team;
}

struct Member {
    QString name;
    std::optional<qint64> points;
};

void writeDay(Database& db, const QDate& day, const std::vector<Member>& members) {
    Transaction transaction(db);
    HistoryDayWriter writer(db);
    for (size_t i = 0; i < members.size(); ++i)
        writer.add(qint64(i) + 1, members[i].name, 1000 + qint64(i), members[i].points, 7);
    writer.finish(day);
    transaction.commit();
}

// A second forty-day history, 1 March to 9 April 2024, every day imported: thirty members
// gaining more the lower they stand (so they pass one another), two of them with names that
// look like markup leaping forward on the last day, 24 who join on it and 22 who leave.
void writeFortyDays(Database& db) {
    for (int t = 0; t < 40; ++t) {
        std::vector<Member> members;
        for (int i = 1; i <= 30; ++i)
            members.push_back({QStringLiteral("Plieur %1").arg(i, 2, 10, QLatin1Char('0')),
                               2000000 - 40000 * i + (500 + 1100 * i) * t});
        const qint64 leap = t == 39 ? 1200000 : 0;
        members.push_back({QStringLiteral("[b]Rapide[/b]"), 900000 + 1000 * t + leap});
        members.push_back({QStringLiteral("@everyone"), 950000 + 900 * t + leap - 30000});
        for (int i = 1; i <= 22 && t < 39; ++i)
            members.push_back(
                {QStringLiteral("Ancien %1").arg(i, 2, 10, QLatin1Char('0')), 100 * i});
        for (int i = 1; i <= 24 && t == 39; ++i)
            members.push_back(
                {QStringLiteral("Nouveau %1").arg(i, 2, 10, QLatin1Char('0')), 50 * i});
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return *a.points > *b.points; });
        writeDay(db, QDate(2024, 3, 1).addDays(t), members);
    }
}

QString render(const DayReport& report, ReportFormat format, bool tables = false) {
    ReportOptions options;
    options.bbcodeTables = tables;
    return QString::fromUtf8(reportBytes(reportDocument(report), format, options));
}

const QStringList& markupNames() {
    static const QStringList names{QStringLiteral("[b]x[/b]"), QStringLiteral("[url=http://a]"),
                                   QStringLiteral("*x*"),      QStringLiteral("`x`"),
                                   QStringLiteral("<script>"), QStringLiteral("@everyone")};
    return names;
}

} // namespace

class TestReportFormats : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void golden_data();
    void golden();
    void content();
    void oneDayGivesTheTotalsOnly();
    void hostileNames_data();
    void hostileNames();
    void discordCut();
    void discordCountsCodePoints_data();
    void discordCountsCodePoints();
    void controlCharactersInert_data();
    void controlCharactersInert();
    void wideNamesStayAligned_data();
    void wideNamesStayAligned();
    void listsAreCut();
    void jsonShape();

private:
    test::TempDatabase m_tmp;
    DayReport m_report;
    test::TempDatabase m_forty;
    DayReport m_fortyReport;
};

void TestReportFormats::initTestCase() {
    fixture::writeHistory(m_tmp.db());
    writeTeamNumber(m_tmp.db(), 51234);
    m_report = readDayReport(m_tmp.db(), ReportTeam{});
    writeFortyDays(m_forty.db());
    m_fortyReport = readDayReport(
        m_forty.db(),
        ReportTeam{51234, QStringLiteral("Les *Plieurs* [i]de[/i] <France>"), standing()});
}

void TestReportFormats::golden_data() {
    QTest::addColumn<ReportFormat>("format");
    QTest::addColumn<bool>("tables");
    QTest::addColumn<bool>("withStanding");
    QTest::addColumn<QString>("file");
    const struct {
        ReportFormat format;
        bool tables;
        const char* suffix;
    } formats[] = {{ReportFormat::BBCode, false, "bbcode"},
                   {ReportFormat::BBCode, true, "tableaux.bbcode"},
                   {ReportFormat::Markdown, false, "md"},
                   {ReportFormat::Html, false, "html"},
                   {ReportFormat::Text, false, "txt"}};
    for (const auto& format : formats) {
        for (const bool with : {false, true}) {
            // The shared history without the team's standing, the second one with it.
            const QString file = QStringLiteral("%1jour.%2")
                                     .arg(with ? QStringLiteral("quarante-jours-") : QString(),
                                          QLatin1String(format.suffix));
            QTest::newRow(qPrintable(file)) << format.format << format.tables << with << file;
        }
    }
}

void TestReportFormats::golden() {
    QFETCH(ReportFormat, format);
    QFETCH(bool, tables);
    QFETCH(bool, withStanding);
    QFETCH(QString, file);
    const DayReport& report = withStanding ? m_fortyReport : m_report;
    compareWithGolden(render(report, format, tables).toUtf8(), file);
}

void TestReportFormats::content() {
    // The latest day is 9 April, compared with 8 April.
    QCOMPARE(m_report.day, QDate(2024, 4, 9));
    QCOMPARE(m_report.previousDay, QDate(2024, 4, 8));
    QCOMPARE(m_report.team.number, std::optional<quint32>(51234));
    // Alice +10 000, Chloé +30 000, Marc +5 000, Twin +100, Broken +2 000, Fanny -10 000;
    // Twin's second row and alice are new; Éric's gain counts.
    QCOMPARE(m_report.producers.front().name, QStringLiteral("Chloé"));
    QCOMPARE(m_report.producers.front().gained, 30000);
    QCOMPARE(m_report.newMembers.shown, QStringList{QStringLiteral("alice")});
    QCOMPARE(m_report.departed.shown, QStringList{QStringLiteral("Dédé")});
    QCOMPARE(m_report.milestones.front().name, QStringLiteral("Marc"));
    QCOMPARE(m_report.milestones.front().milestone, 2000000);
    QCOMPARE(qsizetype(m_report.feed.size()), qsizetype(m_report.members));
}

void TestReportFormats::oneDayGivesTheTotalsOnly() {
    test::TempDatabase tmp;
    writeDay(tmp.db(), QDate(2024, 5, 2),
             {{QStringLiteral("Zoé"), 3000}, {QStringLiteral("Léo"), 1000}});
    const DayReport report = readDayReport(tmp.db(), ReportTeam{});
    const ReportDocument document = reportDocument(report);
    QCOMPARE(document.blocks.size(), size_t(1));
    QCOMPARE(render(report, ReportFormat::Text),
             QStringLiteral("Équipe — journée du 02/05/2024\n"
                            "==============================\n\n"
                            "L'équipe\n--------\n"
                            "Points de l'équipe (total des membres) : 4\u202F000\n"
                            "Membres : 2\n"));
    // An empty history: the title alone.
    test::TempDatabase empty;
    const DayReport none = readDayReport(empty.db(), ReportTeam{});
    QVERIFY(none.empty());
    QCOMPARE(render(none, ReportFormat::Text),
             QStringLiteral("Équipe — historique vide\n========================\n"));
}

void TestReportFormats::hostileNames_data() {
    QTest::addColumn<ReportFormat>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    const QString z = QStringLiteral("\u200B");
    const auto row = [](const char* tag, ReportFormat format, const QString& name,
                        const QStringList& present, const QStringList& absent) {
        QTest::newRow(tag) << format << name << present << absent;
    };
    // BBCode: every "[" of a name is followed by a zero-width space, so no tag is one.
    row("bbcode [b]", ReportFormat::BBCode, QStringLiteral("[b]x[/b]"),
        {QStringLiteral("[") + z + QStringLiteral("b]x[") + z + QStringLiteral("/b]")},
        {QStringLiteral("[b]x[/b]")});
    row("bbcode [url]", ReportFormat::BBCode, QStringLiteral("[url=http://a]"),
        {QStringLiteral("[") + z + QStringLiteral("url=http://a]")}, {QStringLiteral("[url=")});
    row("bbcode *x*", ReportFormat::BBCode, QStringLiteral("*x*"), {QStringLiteral("[*]*x*")}, {});
    row("bbcode `x`", ReportFormat::BBCode, QStringLiteral("`x`"), {QStringLiteral("[*]`x`")}, {});
    row("bbcode <script>", ReportFormat::BBCode, QStringLiteral("<script>"),
        {QStringLiteral("[*]<script>")}, {});
    row("bbcode @everyone", ReportFormat::BBCode, QStringLiteral("@everyone"),
        {QStringLiteral("[*]@everyone")}, {});
    // Markdown: escaped outside code, mentions broken everywhere, no fence closed by a name.
    row("markdown [b]", ReportFormat::Markdown, QStringLiteral("[b]x[/b]"),
        {QStringLiteral("- \\[b\\]x\\[/b\\]")}, {QStringLiteral("- [b]")});
    row("markdown [url]", ReportFormat::Markdown, QStringLiteral("[url=http://a]"),
        {QStringLiteral("- \\[url=http\\://a\\]")}, {QStringLiteral("- [url")});
    row("markdown *x*", ReportFormat::Markdown, QStringLiteral("*x*"),
        {QStringLiteral("- \\*x\\*")}, {QStringLiteral("- *x*")});
    row("markdown `x`", ReportFormat::Markdown, QStringLiteral("`x`"),
        {QStringLiteral("- \\`x\\`"), QStringLiteral("`") + z + QStringLiteral("x`") + z},
        {QStringLiteral("- `x`")});
    row("markdown <script>", ReportFormat::Markdown, QStringLiteral("<script>"),
        {QStringLiteral("- \\<script\\>")}, {QStringLiteral("- <script>")});
    row("markdown @everyone", ReportFormat::Markdown, QStringLiteral("@everyone"),
        {QStringLiteral("- @") + z + QStringLiteral("everyone")}, {QStringLiteral("@everyone")});
    // HTML: entities; a name is text, whatever it holds.
    row("html [b]", ReportFormat::Html, QStringLiteral("[b]x[/b]"),
        {QStringLiteral("<li>[b]x[/b] :")}, {});
    row("html <script>", ReportFormat::Html, QStringLiteral("<script>"),
        {QStringLiteral("<li>&lt;script&gt; :")}, {QStringLiteral("<script>")});
    row("html `x`", ReportFormat::Html, QStringLiteral("`x`"), {QStringLiteral("<li>`x` :")}, {});
    row("html @everyone", ReportFormat::Html, QStringLiteral("@everyone"),
        {QStringLiteral("<li>@everyone :")}, {});
    // Text: as written.
    for (const QString& name : markupNames())
        row(qPrintable(QStringLiteral("texte ") + name), ReportFormat::Text, name,
            {QStringLiteral("- ") + name + QStringLiteral(" : ")}, {});
}

void TestReportFormats::hostileNames() {
    QFETCH(ReportFormat, format);
    QFETCH(QString, name);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // The name is the day's best producer, a new member's neighbour, a departed member, and
    // crosses a milestone: it shows in a table and in lists.
    test::TempDatabase tmp;
    const QString gone = name + QStringLiteral(" parti");
    writeDay(tmp.db(), QDate(2024, 5, 1), {{name, 900}, {QStringLiteral("Zoé"), 500}, {gone, 10}});
    writeDay(tmp.db(), QDate(2024, 5, 2),
             {{name, 1500}, {QStringLiteral("Zoé"), 600}, {QStringLiteral("Nouveau"), 5}});
    const DayReport report = readDayReport(tmp.db(), ReportTeam{});
    QCOMPARE(report.producers.front().name, name);
    QCOMPARE(report.departed.shown, QStringList{gone});
    for (const bool tables : {false, true}) {
        const QString text = render(report, format, tables);
        for (const QString& expected : present)
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n") + text));
        for (const QString& unwanted : absent)
            QVERIFY2(!text.contains(unwanted), qPrintable(unwanted + QStringLiteral("\n") + text));
    }
}

void TestReportFormats::controlCharactersInert_data() {
    QTest::addColumn<ReportFormat>("format");
    QTest::newRow("bbcode") << ReportFormat::BBCode;
    QTest::newRow("markdown") << ReportFormat::Markdown;
    QTest::newRow("html") << ReportFormat::Html;
    QTest::newRow("texte") << ReportFormat::Text;
}

void TestReportFormats::controlCharactersInert() {
    // A terminal escape, a tab, a line separator or a right-to-left override in a name would
    // recolour a terminal showing the text, break a line or turn the figures after it around:
    // each shows as U+FFFD, the rest of the name as it is.
    QFETCH(ReportFormat, format);
    const QStringList names{QStringLiteral("esc\x1b[31m"), QStringLiteral("tab\tx"),
                            QStringLiteral("ls\u2028x"), QStringLiteral("rlo\u202Eevil"),
                            QStringLiteral("fsi\u2068x")};
    std::vector<Member> before;
    std::vector<Member> after;
    for (qsizetype i = 0; i < names.size(); ++i) {
        before.push_back({names[i], 1000 * (i + 1)});
        after.push_back({names[i], 5000 * (i + 1)});
    }
    test::TempDatabase tmp;
    writeDay(tmp.db(), QDate(2024, 5, 1), before);
    writeDay(tmp.db(), QDate(2024, 5, 2), after);
    const DayReport report = readDayReport(tmp.db(), ReportTeam{});
    for (const bool tables : {false, true}) {
        const QString text = render(report, format, tables);
        for (const QChar c :
             {QChar(0x1B), QChar('\t'), QChar(0x2028), QChar(0x202E), QChar(0x2068)})
            QVERIFY2(!text.contains(c), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("rlo\uFFFDevil")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("esc\uFFFD")), qPrintable(text));
    }
}

void TestReportFormats::wideNamesStayAligned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line"); // of the name, under "Plieur  Points"
    const auto blanks = [](int n) { return QString(n, QLatin1Char(' ')); };
    QTest::newRow("latin") << QStringLiteral("Zoé") << QStringLiteral("Zoé") + blanks(10) + "7";
    QTest::newRow("chinese, two columns a character")
        << QStringLiteral("李小龙") << QStringLiteral("李小龙") + blanks(7) + "7";
    QTest::newRow("combining accents, none")
        << QStringLiteral("e\u0301te\u0301")
        << QStringLiteral("e\u0301te\u0301") + blanks(10) + "7";
    QTest::newRow("emoji, two columns")
        << QStringLiteral("🦊 ab") << QStringLiteral("🦊 ab") + blanks(8) + "7";
    QTest::newRow("emoji of one code unit, two columns")
        << QStringLiteral("☕ab") << QStringLiteral("☕ab") + blanks(9) + "7";
    QTest::newRow("zero-width space, none")
        << QStringLiteral("x\u200By") << QStringLiteral("x\u200By") + blanks(11) + "7";
}

void TestReportFormats::wideNamesStayAligned() {
    // The tables of the text, of a [code] block and of a Discord code block are read in a
    // monospace font: each column ends where the header's does, whatever the name's script.
    QFETCH(QString, name);
    QFETCH(QString, line);
    const QStringList lines = alignedTable({QStringLiteral("Plieur"), QStringLiteral("Points")},
                                           {false, true}, {{name, "7"}, {"Bob", "12"}});
    QCOMPARE(lines, (QStringList{QStringLiteral("Plieur  Points"), line,
                                 QStringLiteral("Bob") + QString(9, QLatin1Char(' ')) + "12"}));
}

void TestReportFormats::discordCountsCodePoints_data() {
    QTest::addColumn<QString>("unit"); // the team's name is this, many times over
    QTest::addColumn<int>("times");
    QTest::newRow("emoji") << QStringLiteral("\U0001F600") << 3000;
    QTest::newRow("emoji of a skin tone") << QStringLiteral("\U0001F44D\U0001F3FD") << 1500;
    QTest::newRow("a flag") << QStringLiteral("\U0001F1EB\U0001F1F7") << 1500;
    QTest::newRow("a letter and its accent") << QStringLiteral("e\u0301") << 1500;
    // Under the limit in code points but not in UTF-16 units: no cut at all.
    QTest::newRow("emoji within the limit") << QStringLiteral("\U0001F600") << 1500;
}

void TestReportFormats::discordCountsCodePoints() {
    // A title too long for a message: the name is cut between grapheme clusters, the bold
    // markup around it kept, each message counted in code points as Discord counts it.
    QFETCH(QString, unit);
    QFETCH(int, times);
    DayReport report;
    report.day = QDate(2024, 5, 2);
    report.team.name = unit.repeated(times);
    const QStringList messages = discordMessages(reportDocument(report));
    for (const QString& message : messages)
        QVERIFY(characterCount(message) <= kDiscordMessageLimit);
    const QString title = messages.front().section(QLatin1Char('\n'), 0, 0);
    QVERIFY(title.startsWith(QStringLiteral("**Équipe ") + unit));
    QVERIFY2(title.endsWith(QStringLiteral("**")), qPrintable(title.right(20)));
    const bool cut = characterCount(report.team.name) > kDiscordMessageLimit - 40;
    QCOMPARE(title.contains(QStringLiteral("… — journée du 02/05/2024**")), cut);
    if (!cut)
        QVERIFY(title.contains(report.team.name));
    // Whole clusters only: what is left of the name is the unit, whole, some number of times.
    const qsizetype from = title.indexOf(unit);
    const qsizetype to = title.indexOf(cut ? QStringLiteral("…") : QStringLiteral(" — "));
    const QString kept = title.mid(from, to - from);
    QCOMPARE(kept.size() % unit.size(), 0);
    QCOMPARE(kept, unit.repeated(kept.size() / unit.size()));
}

void TestReportFormats::discordCut() {
    // Long names make the producers' table and the lists longer than one message.
    test::TempDatabase tmp;
    std::vector<Member> before;
    std::vector<Member> after;
    for (int i = 0; i < 30; ++i) {
        const QString name =
            QStringLiteral("Plieur au nom très long numéro %1 ").arg(i, 2, 10, QLatin1Char('0')) +
            QString(220, QLatin1Char('x'));
        before.push_back({name, 100000 - i * 10});
        after.push_back({name, 100000 - i * 10 + (i + 1) * 1000});
        before.push_back({QStringLiteral("Ancien %1 ").arg(i) + QString(60, QLatin1Char('y')), 5});
        after.push_back({QStringLiteral("Nouveau %1 ").arg(i) + QString(60, QLatin1Char('z')), 5});
    }
    writeDay(tmp.db(), QDate(2024, 5, 1), before);
    writeDay(tmp.db(), QDate(2024, 5, 2), after);
    const DayReport report = readDayReport(tmp.db(), ReportTeam{});
    const QStringList messages = discordMessages(reportDocument(report));
    QVERIFY(messages.size() >= 3);
    QString lines;
    for (const QString& message : messages) {
        QVERIFY(message.size() <= kDiscordMessageLimit);
        QVERIFY(!message.isEmpty());
        // A table cut in two is closed in one message and opened again in the next.
        QCOMPARE(message.count(QStringLiteral("```")) % 2, 0);
        lines += message + QLatin1Char('\n');
    }
    // Nothing lost, nothing twice, in order: every listed name once.
    // A table row: the name, its padding, then the gap before the next column.
    for (const ReportProducer& producer : report.producers)
        QCOMPARE(lines.count(producer.name + QStringLiteral("  ")), 1);
    for (const QString& name : report.newMembers.shown + report.departed.shown)
        QCOMPARE(lines.count(name + QLatin1Char('\n')), 1);
    QVERIFY(lines.contains(QStringLiteral("- et 10 autres\n")));
    // The producers' table is longer than a message: cut, closed, and opened again.
    QVERIFY(std::any_of(messages.begin(), messages.end(), [](const QString& message) {
        return message.startsWith(QStringLiteral("```\n   "));
    }));
    // A part that starts late is not cut: the new members' list starts a message.
    QVERIFY(std::any_of(messages.begin(), messages.end(), [](const QString& message) {
        return message.startsWith(QStringLiteral("**Nouveaux membres**\n"));
    }));
    // The file: the messages one after the other, numbered from the second.
    const QString joined = joinDiscordMessages(messages);
    QVERIFY(joined.startsWith(messages.front() + QStringLiteral("\n--- message 2 ---\n")));
    QVERIFY(joined.contains(QStringLiteral("--- message %1 ---\n").arg(messages.size())));
    QVERIFY(!joined.contains(QStringLiteral("--- message 1 ---")));
}

void TestReportFormats::listsAreCut() {
    // 20 names at most, then "et N autres"; 10 producers, 10 overtakes at most.
    QCOMPARE(m_report.producers.size() <= 10, true);
    test::TempDatabase tmp;
    std::vector<Member> before;
    std::vector<Member> after;
    for (int i = 0; i < 25; ++i) {
        before.push_back({QStringLiteral("Parti %1").arg(i, 2, 10, QLatin1Char('0')), 5});
        after.push_back({QStringLiteral("Venu %1").arg(i, 2, 10, QLatin1Char('0')), 5});
    }
    // Fifteen members turn their order over: many overtakes.
    for (int i = 0; i < 15; ++i) {
        before.push_back({QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')), 1000 - i});
        after.push_back({QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')), 1000 + 10 * i});
    }
    std::stable_sort(after.begin(), after.end(),
                     [](const Member& a, const Member& b) { return *a.points > *b.points; });
    std::stable_sort(before.begin(), before.end(),
                     [](const Member& a, const Member& b) { return *a.points > *b.points; });
    writeDay(tmp.db(), QDate(2024, 5, 1), before);
    writeDay(tmp.db(), QDate(2024, 5, 2), after);
    const DayReport report = readDayReport(tmp.db(), ReportTeam{});
    QCOMPARE(report.newMembers.shown.size(), 20);
    QCOMPARE(report.newMembers.more, 5);
    QCOMPARE(report.departed.shown.size(), 20);
    QCOMPARE(report.departed.more, 5);
    QCOMPARE(report.newCount, 25);
    QCOMPARE(report.producers.size(), size_t(10));
    QCOMPARE(report.producers.front().name, QStringLiteral("M14"));
    // Every M but M00 passed those above it: the largest gain first, the members passed
    // nearest first, five of them then the count of the others.
    QCOMPARE(report.overtakes.size(), size_t(10));
    QCOMPARE(report.overtakes.front().name, QStringLiteral("M14"));
    QCOMPARE(report.overtakes.front().passed,
             (QStringList{QStringLiteral("M13"), QStringLiteral("M12"), QStringLiteral("M11"),
                          QStringLiteral("M10"), QStringLiteral("M09")}));
    QCOMPARE(report.overtakes.front().morePassed, 9);
    QCOMPARE(report.overtakes.back().name, QStringLiteral("M05"));
    QCOMPARE(report.overtakes.back().passed.size(), 5);
    QCOMPARE(report.overtakes.back().morePassed, 0);
    QVERIFY(render(report, ReportFormat::Text).contains(QStringLiteral("- et 5 autres\n")));
}

void TestReportFormats::jsonShape() {
    const QByteArray json = reportJson(m_report);
    // The team's figures first: no team summary in this history, the members' total.
    QVERIFY2(json.startsWith("{\"equipe\": 51234, \"nom\": \"\", \"date\": \"2024-04-09\", "
                             "\"points\": 6559500, \"source_points\": \"total des membres\", "
                             "\"gain_24h\": 5100, \"ppd_7j\": 133038, \"rang\": null, "
                             "\"actifs_7j\": 6, \"actifs_50j\": null, \"nouveaux_30j\": 2, "
                             "\"membres\": [[\"name\",\"id\",\"rank\",\"score\",\"wus\","
                             "\"team_rank\",\"qv_ref\",\"gain_24h\",\"gain_7d\",\"ppd_7d\"],"),
             json.constData());
    compareWithGolden(json, QStringLiteral("jour.json"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray members = document.object().value(QStringLiteral("membres")).toArray();
    QCOMPARE(members.size(), qsizetype(m_report.feed.size()) + 1);
    // Marc first in the team, no donor number nor rank among all donors (not a summary's day),
    // no register number, 2 000 000 points; 40 000 over the 8 days since day7.
    QCOMPARE(members[1].toArray(), (QJsonArray{QStringLiteral("Marc"), QJsonValue(), QJsonValue(),
                                               2000000, 2000, 1, QJsonValue(), 5000, 40000, 5000}));
    // The PPD rounded to the nearest, a half up: Twin's 1 800 over 8 days is 225, alice's
    // 1 500 is 187.5, so 188.
    QCOMPARE(members[8].toArray()[9].toInteger(), 225);
    QCOMPARE(members[9].toArray()[9].toInteger(), 188);
}

QTEST_GUILESS_MAIN(TestReportFormats)
#include "test_report_formats.moc"
