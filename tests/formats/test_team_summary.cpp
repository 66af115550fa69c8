// The official team summary: its records as literal bytes on every reading path (the bytes
// scanned, a plain file, a bzip2 file decoded on one thread and on several, a device), the
// records stepped over, the refusals, and how the file is recognised.
#include "formats/daily_format.h"
#include "formats/day_source_factory.h"
#include "formats/team_summary.h"
#include "support/bzip2_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;

Q_DECLARE_METATYPE(TeamSummaryFault)

namespace {

const QByteArray kHead = "Sun Aug  2 10:20:01 GMT 2026\nteam\tteamname\tscore\twu\n";

// Real records of the 2026-08-02 feed, then one that looks like a number.
const QByteArray kRecords =
    "0\tDefault (No team specified)\t8213749748944\t364747804\n"
    "151775\tdiscworld\n"
    "\t3448577\t434\n"
    "2614\tjan_from_\n"
    "jan from md\t1476019\t19\n"
    "87792\t\tGreater Hartford Academy of Mathematics and Science\t15553\t11\n"
    "68207\t772\t15553\t61\n";

// team|name|score|wu|line, names with their LF and TAB shown as \n and \t.
// textOf: the record's name and work units, lineOf: its first line.
QStringList described(const std::vector<TeamRecord>& records,
                      const std::function<TeamRecordText(const TeamRecord&)>& textOf,
                      const std::function<qint64(const TeamRecord&)>& lineOf) {
    QStringList rows;
    for (const TeamRecord& record : records) {
        const TeamRecordText text = textOf(record);
        QString name = QString::fromUtf8(text.name);
        name.replace(QLatin1Char('\n'), QStringLiteral("\\n"))
            .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(record.team)
                    .arg(name)
                    .arg(record.score)
                    .arg(text.wu)
                    .arg(lineOf(record));
    }
    return rows;
}

// The records of a file read whole, as described() shows them.
QStringList described(const TeamSummaryFile& file) {
    return described(
        file.records(), [&file](const TeamRecord& r) { return file.recordText(r); },
        [&file](const TeamRecord& r) { return file.recordLine(r); });
}

// The records scanned in bytes whose first line is firstLine.
QStringList described(const std::vector<TeamRecord>& records, const QByteArray& bytes,
                      qint64 firstLine) {
    return described(
        records, [&bytes](const TeamRecord& r) { return teamRecordText(bytes, r); },
        // Records come in file order: the lines are counted on from the one before.
        [&bytes, line = firstLine, from = qint64(0)](const TeamRecord& r) mutable {
            line += QByteArrayView(bytes).sliced(from, r.at - from).count('\n');
            from = r.at;
            return line;
        });
}

const QStringList kExpected = {
    "0|Default (No team specified)|8213749748944|364747804|3",
    "151775|discworld\\n|3448577|434|4",
    "2614|jan_from_\\njan from md|1476019|19|6",
    "87792|\\tGreater Hartford Academy of Mathematics and Science|15553|11|8",
    "68207|772|15553|61|9",
};

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestTeamSummary : public QObject {
    Q_OBJECT
private slots:
    void scannedBytes();
    void readingPaths_data();
    void readingPaths();
    void steppedOver_data();
    void steppedOver();
    void threadsReadAsOne_data();
    void threadsReadAsOne();
    void refusals_data();
    void refusals();
    void recognised();
};

void TestTeamSummary::scannedBytes() {
    TeamScan scan;
    scanTeamRecords(kRecords, 3, scan);
    QCOMPARE(described(scan.records, kRecords, 3), kExpected);
    QCOMPARE(scan.skipped, 0);
    QCOMPARE(scan.lines, 7);
}

void TestTeamSummary::readingPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("device");
    QTest::newRow("plain file") << "plain" << 0 << false;
    QTest::newRow("plain, CR LF at the ends") << "crlf" << 0 << false;
    QTest::newRow("plain, on a device") << "plain" << 0 << true;
    QTest::newRow("bzip2, one thread") << "bz2" << 1 << false;
    QTest::newRow("bzip2, four threads") << "bz2" << 4 << false;
    QTest::newRow("bzip2, on a device") << "bz2" << 2 << true;
}

void TestTeamSummary::readingPaths() {
    QFETCH(QString, path);
    QFETCH(int, threads);
    QFETCH(bool, device);
    QTemporaryDir dir;
    QByteArray bytes = kHead + kRecords;
    if (path == QLatin1String("crlf")) {
        // Only the ends of the records take a CR: the name's own LF stays as it is.
        bytes = kHead + kRecords;
        bytes.replace("434\n", "434\r\n").replace("19\n", "19\r\n");
    }
    if (path == QLatin1String("bz2"))
        bytes = test::bzip2Compress(bytes, 1);
    const QString file = dir.filePath(QStringLiteral("daily_team_summary.txt"));
    QVERIFY(writeFile(file, bytes));
    QFile opened(file);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    std::unique_ptr<TeamSummaryFile> summary =
        device ? std::make_unique<TeamSummaryFile>(opened, file, threads)
               : std::make_unique<TeamSummaryFile>(file, threads);
    QVERIFY2(summary->read(2614), qPrintable(summary->refusalMessage()));
    QCOMPARE(described(*summary), kExpected);
    QCOMPARE(summary->instant(), QDateTime(QDate(2026, 8, 2), QTime(10, 20, 1), Qt::UTC));
    QCOMPARE(summary->skippedRecords(), 0);
    QCOMPARE(summary->compressed(), path == QLatin1String("bz2"));
}

void TestTeamSummary::steppedOver_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("firstSkipped");
    QTest::newRow("a line that no record begins")
        << QByteArray("oops\tx\t1\t2\n5\tfive\t10\t1\n") << QStringList{"5|five|10|1|4"} << 1 << 3;
    QTest::newRow("a negative score")
        << QByteArray("5\tfive\t-10\t1\n") + QByteArray("x\n").repeated(6) << QStringList{} << 7
        << 3;
    QTest::newRow("seven lines are too many")
        << QByteArray("5\ta\nb\nc\nd\ne\nf\n\t10\t1\n6\tsix\t9\t1\n") << QStringList{"6|six|9|1|10"}
        << 7 << 3;
    QTest::newRow("six lines are not")
        << QByteArray("5\ta\nb\nc\nd\ne\n\t10\t1\n6\tsix\t9\t1\n")
        << QStringList{"5|a\\nb\\nc\\nd\\ne\\n|10|1|3", "6|six|9|1|9"} << 0 << 0;
    QTest::newRow("a team given twice: the first stands")
        << QByteArray("5\tfive\t10\t1\n5\tagain\t20\t2\n") << QStringList{"5|five|10|1|3"} << 1
        << 4;
    QTest::newRow("a record cut at the end")
        << QByteArray("5\tfive\t10\t1\n6\tcut") << QStringList{"5|five|10|1|3"} << 1 << 4;
    QTest::newRow("empty lines are no record")
        << QByteArray("\n5\tfive\t10\t1\n\n") << QStringList{"5|five|10|1|4"} << 0 << 0;
    QTest::newRow("a team number past 32 bits")
        << QByteArray("4294967296\tbig\t10\t1\n4294967295\tlast\t9\t1\n")
        << QStringList{"4294967295|last|9|1|4"} << 1 << 3;
    QTest::newRow("numbers of more than 18 digits")
        << QByteArray("0000000000000000000005\tfive\t0000000000000000000010\t1\n")
        << QStringList{"5|five|10|1|3"} << 0 << 0;
    QTest::newRow("a score past 63 bits")
        << QByteArray("5\tfive\t9223372036854775808\t1\n") << QStringList{} << 1 << 3;
    QTest::newRow("a TAB ending the name")
        << QByteArray("5\tfive\t\t10\t1\n") << QStringList{"5|five\\t|10|1|3"} << 0 << 0;
    QTest::newRow("no name field") << QByteArray("5\t10\t1\n") << QStringList{} << 1 << 3;
    // A line with a TAB past the team's ends a record: one whose numbers are not whole numbers
    // failed, alone, and the next line reads as it is.
    QTest::newRow("a score that is no number")
        << QByteArray("7\tSeven\t1000x\t5\n8\tEight\t900\t5\n") << QStringList{"8|Eight|900|5|4"}
        << 1 << 3;
    QTest::newRow("work units that are none") << QByteArray("7\tSeven\t1000\t\n8\tEight\t900\t5\n")
                                              << QStringList{"8|Eight|900|5|4"} << 1 << 3;
    QTest::newRow("a name piece, then a line with a TAB that fails")
        << QByteArray("5\tfi\nve\tten\t1\n6\tsix\t9\t1\n") << QStringList{"6|six|9|1|5"} << 2 << 3;
    // A record without its numbers never takes the next team's line as its name.
    QTest::newRow("a record without numbers before the team's line")
        << QByteArray("12\tbroken\n51234\tLes Plieurs\t100\t5\n")
        << QStringList{"51234|Les Plieurs|100|5|4"} << 1 << 3;
    QTest::newRow("a team given again further on")
        << QByteArray("5\tfive\t10\t1\n6\tsix\t9\t1\n7\tseven\t8\t1\n6\tagain\t7\t1\n")
        << QStringList{"5|five|10|1|3", "6|six|9|1|4", "7|seven|8|1|5"} << 1 << 6;
}

void TestTeamSummary::steppedOver() {
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, records);
    QFETCH(int, skipped);
    QFETCH(int, firstSkipped);
    const QByteArray bytes = kHead + rows;
    // One thread on a device, then a file on several threads, then compressed.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("daily_team_summary.txt"));
    const QString compressed = dir.filePath(QStringLiteral("daily_team_summary.txt.bz2"));
    QVERIFY(writeFile(plain, bytes));
    QVERIFY(writeFile(compressed, test::bzip2Compress(bytes, 1)));
    for (int way = 0; way < 3; ++way) {
        QBuffer buffer;
        buffer.setData(bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        std::unique_ptr<TeamSummaryFile> summary =
            way == 0 ? std::make_unique<TeamSummaryFile>(buffer, QStringLiteral("équipes.txt"), 1)
                     : std::make_unique<TeamSummaryFile>(way == 1 ? plain : compressed, 4);
        QVERIFY2(summary->read(std::nullopt), qPrintable(summary->refusalMessage()));
        QCOMPARE(described(*summary), records);
        QCOMPARE(summary->skippedRecords(), skipped);
        QCOMPARE(summary->firstSkippedLine(), firstSkipped);
    }
}

void TestTeamSummary::threadsReadAsOne_data() {
    QTest::addColumn<int>("threads");
    for (int threads : {2, 3, 7, 8})
        QTest::newRow(qPrintable(QStringLiteral("%1 threads").arg(threads))) << threads;
}

// Pieces cut anywhere among records that span lines, lines that no record completes and teams
// given twice: read on threads, the records are those of one thread, in the same order.
void TestTeamSummary::threadsReadAsOne() {
    QFETCH(int, threads);
    QByteArray rows;
    for (int i = 1; rows.size() < 2 * 1024 * 1024; ++i) {
        const QByteArray n = QByteArray::number(i);
        switch (i % 11) {
        case 0:
            rows += n + "\tname over\nfive\nphysical\nlines\n\t" + n + "0\t" + n + "\n";
            break;
        case 3:
            rows += n + "\tdiscworld\n\t3448577\t434\n";
            break;
        case 5:
            rows += "not a record " + n + "\n";
            break;
        case 9:
            rows += n + "\tno numbers\n" + n + "1\tNext\t1000x\t1\n";
            break;
        case 7:
            rows += "5\tgiven again\t1\t1\n";
            break;
        default:
            rows += n + "\tTeam " + n + "\t" + n + "00\t" + n + "\n";
        }
    }
    TeamScan one;
    scanTeamRecords(rows, 3, one, 1);
    TeamScan several;
    scanTeamRecords(rows, 3, several, threads);
    QVERIFY(one.records.size() > 50000);
    QCOMPARE(described(several.records, rows, 3), described(one.records, rows, 3));
    QCOMPARE(several.skipped, one.skipped);
    QCOMPARE(several.firstSkippedLine, one.firstSkippedLine);
    QCOMPARE(several.lines, one.lines);
}

void TestTeamSummary::refusals_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("team");
    QTest::addColumn<TeamSummaryFault>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << 2614u << TeamSummaryFault::NotTimestamp
                           << "Ligne 1 : la date du résumé des équipes est illisible (le fichier "
                              "est vide)";
    QTest::newRow("date line only")
        << QByteArray("Sun Aug  2 10:20:01 GMT 2026\n") << 2614u << TeamSummaryFault::NoHeader
        << "Ligne 2 : le fichier se termine sans la ligne d'en-tête";
    QTest::newRow("the user summary's header")
        << QByteArray("Sun Aug  2 10:20:01 GMT 2026\nname\tscore\twu\tteam\n") << 2614u
        << TeamSummaryFault::BadHeader << "Ligne 2 : la ligne d'en-tête « name⇥score⇥wu⇥team »";
    QTest::newRow("no date") << "hello\nteam\tteamname\tscore\twu\n" + kRecords << 2614u
                             << TeamSummaryFault::NotTimestamp << "(« hello »)";
    QTest::newRow("without the team") << kHead + kRecords << 51234u << TeamSummaryFault::NoOwnTeam
                                      << "Ligne 9 : le fichier se termine sans la ligne de "
                                         "l'équipe 51234";
    QTest::newRow("team 0 has no rank")
        << kHead + kRecords << 0u << TeamSummaryFault::NoTeamRank << "l'équipe 0 (sans équipe)";
    QByteArray damaged = test::bzip2Compress(kHead + kRecords, 1);
    damaged.chop(10);
    QTest::newRow("damaged bzip2") << damaged << 2614u << TeamSummaryFault::Damaged
                                   << "le fichier compressé (bzip2) est endommagé ou incomplet";
}

void TestTeamSummary::refusals() {
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, team);
    QFETCH(TeamSummaryFault, fault);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("équipes.txt"));
    QVERIFY(writeFile(path, bytes));
    TeamSummaryFile summary(path, 2);
    QVERIFY(!summary.read(team));
    QCOMPARE(summary.fault(), fault);
    QVERIFY2(summary.refusalMessage().contains(message), qPrintable(summary.refusalMessage()));
    QVERIFY(summary.refusalMessage().contains(path));
    QVERIFY(summary.refusalMessage().endsWith(
        QStringLiteral("La base de données n'a pas été modifiée.")));
}

void TestTeamSummary::recognised() {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("daily_team_summary.txt"));
    const QString bz2 = dir.filePath(QStringLiteral("équipes")); // the name says nothing
    const QString users = dir.filePath(QStringLiteral("daily_user_summary.txt"));
    QVERIFY(writeFile(plain, kHead + kRecords));
    QVERIFY(writeFile(bz2, test::bzip2Compress(kHead + kRecords, 1)));
    QVERIFY(writeFile(users, "Sun Aug  2 10:20:01 GMT 2026\nname\tscore\twu\tteam\nA\t1\t1\t5\n"));
    QCOMPARE(dailyFormat(plain), DailyFormat::TeamSummary);
    QCOMPARE(dailyFormat(bz2), DailyFormat::TeamSummary);
    QCOMPARE(dailyFormat(users), DailyFormat::Summary);
    QVERIFY(isTeamSummaryFile(plain));
    QVERIFY(isTeamSummaryFile(bz2));
    QVERIFY(!isTeamSummaryFile(users));
    // The member import never reads it as a ranking.
    const std::unique_ptr<DaySource> source = openDaySource(plain, 2614);
    DayRow row;
    QVERIFY(!source->next(row));
    QVERIFY(source->refused());
    QVERIFY(source->refusalMessage().contains(QStringLiteral("résumé quotidien des équipes")));
    // It says so itself, for the caller to hand the file to the team import.
    QVERIFY(source->isTeamSummary());
    QVERIFY(!openDaySource(users, 2614)->isTeamSummary());
}

QTEST_GUILESS_MAIN(TestTeamSummary)
#include "test_team_summary.moc"
