#include "common/text_rules.h"
#include "formats/summary_file.h"
#include "formats/summary_rules.h"
#include "formats/summary_scan.h"
#include "formats/summary_threads.h"
#include "support/bzip2_fixture.h"
#include "support/failing_device.h"
#include "support/test_db.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

using namespace vemo;
using test::dataFile;

Q_DECLARE_METATYPE(RowStatus)
Q_DECLARE_METATYPE(SummaryFault)

namespace {

constexpr quint32 kTeam = 51234;
const QByteArray kHead = "Tue Dec 22 04:49:48 GMT 2026\nname\tscore\twu\tteam\n";

// Every row given, as pos|folding|plieur|points|wu|line.
QStringList rowsOf(SummarySource& source) {
    QStringList rows;
    DayRow row;
    while (source.next(row))
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(row.pos)
                    .arg(row.folding)
                    .arg(row.plieur, row.points, row.wu)
                    .arg(row.line);
    return rows;
}

QStringList rowsOfBytes(const QByteArray& bytes, quint32 team = kTeam, int threads = 0) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    SummarySource source(buffer, QStringLiteral("résumé.txt"), team, threads);
    const QStringList rows = rowsOf(source);
    return source.refused() ? QStringList{source.refusalMessage()} : rows;
}

// The team's rows of daily_user_summary_equipe.txt.
const QStringList kEquipeRows = {
    QStringLiteral("1|2|Ünïcödé Ærø|6000000000000|123456|4"),
    QStringLiteral("2|4|李小龙|5000000000|321|6"),
    QStringLiteral("3|5|🦊 Renard|4294967296|4294967296|7"),
    QStringLiteral("4|7|tab\tdans le nom|3000000000|30|10"),
    QStringLiteral("5|8|Égal Un|1000000|10|12"),
    QStringLiteral("6|8|Égal Deux|1000000|12|14"),
    QStringLiteral("7|11|%1|900000|9|18").arg(QString(100, QChar(0xE9))),
    QStringLiteral("8|12|Crlf|700000|7|20"),
    QStringLiteral("9|13|Vemo|650000|6|21"),
    QStringLiteral("10|14| espacé |500000|5|24"),
    QStringLiteral("11|15|Café latin|450000|4|25"),
    QStringLiteral("12|17|Zéro|0|0|27"),
};

const QString kEnd = QStringLiteral("\nLa base de données n'a pas été modifiée.");

QString notImported(const QString& file, int line, const QString& reason) {
    return QStringLiteral("Le fichier « %1 » n'a pas été importé.\nLigne %2 : %3.")
               .arg(QDir::toNativeSeparators(file))
               .arg(line)
               .arg(reason) +
           kEnd;
}

} // namespace

class TestSummaryFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void timestamp_data();
    void timestamp();
    void header_data();
    void header();
    void row_data();
    void row();
    void equipe_data();
    void equipe();
    void olderHeader_data();
    void olderHeader();
    void localDate_data();
    void localDate();
    void unsortedFile_data();
    void unsortedFile();
    void lineEndsAndPieces_data();
    void lineEndsAndPieces();
    void refusals_data();
    void refusals();
    void readError_data();
    void readError();
    void tooManyRows();
    void progress_data();
    void progress();
    void threadsGiveOnePass_data();
    void threadsGiveOnePass();
    void tooManyRowsOnThreads_data();
    void tooManyRowsOnThreads();
};

void TestSummaryFile::initTestCase() {
    qputenv("TZ", "Europe/Paris");
    tzset();
}

void TestSummaryFile::timestamp_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("utc"); // empty: not a timestamp

    QTest::newRow("GMT") << QByteArray("Tue Dec 22 04:49:48 GMT 2026") << "2026-12-22T04:49:48Z";
    QTest::newRow("CST") << QByteArray("Tue Dec 22 04:49:48 CST 2026") << "2026-12-22T10:49:48Z";
    QTest::newRow("CDT") << QByteArray("Tue Dec 22 04:49:48 CDT 2026") << "2026-12-22T09:49:48Z";
    QTest::newRow("PST") << QByteArray("Tue Dec 22 04:49:48 PST 2026") << "2026-12-22T12:49:48Z";
    QTest::newRow("PDT in winter too")
        << QByteArray("Tue Dec 22 04:49:48 PDT 2026") << "2026-12-22T11:49:48Z";
    QTest::newRow("day padded") << QByteArray("Mon Dec  5 01:02:03 PST 2022")
                                << "2022-12-05T09:02:03Z";
    QTest::newRow("day not padded")
        << QByteArray("Mon Dec 5 01:02:03 PST 2022") << "2022-12-05T09:02:03Z";
    QTest::newRow("into the next year")
        << QByteArray("Thu Dec 31 18:59:59 CST 2026") << "2027-01-01T00:59:59Z";
    QTest::newRow("29 February") << QByteArray("Thu Feb 29 00:00:00 GMT 2024")
                                 << "2024-02-29T00:00:00Z";
    QTest::newRow("blanks around")
        << QByteArray("  Tue Dec 22 04:49:48 GMT 2026 ") << "2026-12-22T04:49:48Z";
    QTest::newRow("other zone") << QByteArray("Tue Dec 22 04:49:48 EST 2026") << QString();
    QTest::newRow("UTC is not named") << QByteArray("Tue Dec 22 04:49:48 UTC 2026") << QString();
    QTest::newRow("zone in lower case") << QByteArray("Tue Dec 22 04:49:48 gmt 2026") << QString();
    QTest::newRow("French month") << QByteArray("Tue Déc 22 04:49:48 GMT 2026") << QString();
    QTest::newRow("no weekday") << QByteArray("Dec 22 04:49:48 GMT 2026") << QString();
    QTest::newRow("unknown weekday") << QByteArray("Tuu Dec 22 04:49:48 GMT 2026") << QString();
    QTest::newRow("30 February") << QByteArray("Mon Feb 30 04:49:48 GMT 2026") << QString();
    QTest::newRow("hour 24") << QByteArray("Tue Dec 22 24:00:00 GMT 2026") << QString();
    QTest::newRow("hour of one digit") << QByteArray("Tue Dec 22 4:49:48 GMT 2026") << QString();
    QTest::newRow("no seconds") << QByteArray("Tue Dec 22 04:49 GMT 2026") << QString();
    QTest::newRow("day of three digits")
        << QByteArray("Tue Dec 022 04:49:48 GMT 2026") << QString();
    QTest::newRow("year of two digits") << QByteArray("Tue Dec 22 04:49:48 GMT 26") << QString();
    QTest::newRow("a word more") << QByteArray("Tue Dec 22 04:49:48 GMT 2026 x") << QString();
    QTest::newRow("TAB between") << QByteArray("Tue\tDec 22 04:49:48 GMT 2026") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestSummaryFile::timestamp() {
    QFETCH(QByteArray, line);
    QFETCH(QString, utc);
    const std::optional<QDateTime> instant = readSummaryTimestamp(line);
    QCOMPARE(instant.has_value(), !utc.isEmpty());
    if (instant)
        QCOMPARE(instant->toUTC().toString(Qt::ISODate), utc);
}

void TestSummaryFile::header_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isHeader");
    QTest::newRow("current") << QByteArray("name\tscore\twu\tteam") << true;
    QTest::newRow("older") << QByteArray("name\tnewcredit\tsum(total)\tteam") << true;
    QTest::newRow("blanks for TABs") << QByteArray("name score wu team") << false;
    QTest::newRow("capitals") << QByteArray("Name\tScore\tWU\tTeam") << false;
    QTest::newRow("a field more") << QByteArray("name\tscore\twu\tteam\trank") << false;
    QTest::newRow("fields mixed") << QByteArray("name\tnewcredit\twu\tteam") << false;
    QTest::newRow("trailing blank") << QByteArray("name\tscore\twu\tteam ") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestSummaryFile::header() {
    QFETCH(QByteArray, line);
    QFETCH(bool, isHeader);
    QCOMPARE(isSummaryHeader(line), isHeader);
}

void TestSummaryFile::row_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<RowStatus>("status");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("score");
    QTest::addColumn<qint64>("wu");
    QTest::addColumn<quint32>("team");

    const QString none;
    QTest::newRow("plain") << QByteArray("Zoé\t1234\t56\t7") << RowStatus::Read << "Zoé"
                           << qint64(1234) << qint64(56) << 7u;
    QTest::newRow("TABs in the name") << QByteArray("a\tb\t\tc\t1\t2\t3") << RowStatus::Read
                                      << "a\tb\t\tc" << qint64(1) << qint64(2) << 3u;
    QTest::newRow("TAB first in the name")
        << QByteArray("\tx\t1\t2\t3") << RowStatus::Read << "\tx" << qint64(1) << qint64(2) << 3u;
    QTest::newRow("blank name") << QByteArray(" \t1\t2\t3") << RowStatus::Read << " " << qint64(1)
                                << qint64(2) << 3u;
    QTest::newRow("team 0") << QByteArray("a\t0\t0\t0") << RowStatus::Read << "a" << qint64(0)
                            << qint64(0) << 0u;
    QTest::newRow("largest team") << QByteArray("a\t1\t2\t4294967295") << RowStatus::Read << "a"
                                  << qint64(1) << qint64(2) << 4294967295u;
    QTest::newRow("largest score") << QByteArray("a\t9223372036854775807\t2\t3") << RowStatus::Read
                                   << "a" << qint64(9223372036854775807LL) << qint64(2) << 3u;
    QTest::newRow("leading zeros") << QByteArray("a\t007\t0010\t03") << RowStatus::Read << "a"
                                   << qint64(7) << qint64(10) << 3u;
    QTest::newRow("100 characters of 2 bytes")
        << QString(100, QChar(0xE9)).toUtf8() + "\t1\t2\t3" << RowStatus::Read
        << QString(100, QChar(0xE9)) << qint64(1) << qint64(2) << 3u;
    QTest::newRow("100 characters of 4 bytes")
        << QStringLiteral("🦊").repeated(100).toUtf8() + "\t1\t2\t3" << RowStatus::Read
        << QStringLiteral("🦊").repeated(100) << qint64(1) << qint64(2) << 3u;

    QTest::newRow("two TABs") << QByteArray("a\t1\t2") << RowStatus::MissingFields << none
                              << qint64(0) << qint64(0) << 0u;
    QTest::newRow("no TAB") << QByteArray("a b c d") << RowStatus::MissingFields << none
                            << qint64(0) << qint64(0) << 0u;
    QTest::newRow("score not a number") << QByteArray("a\t12a\t2\t3") << RowStatus::BadNumber
                                        << none << qint64(0) << qint64(0) << 0u;
    QTest::newRow("negative wu") << QByteArray("a\t1\t-2\t3") << RowStatus::BadNumber << none
                                 << qint64(0) << qint64(0) << 0u;
    QTest::newRow("plus sign") << QByteArray("a\t+1\t2\t3") << RowStatus::BadNumber << none
                               << qint64(0) << qint64(0) << 0u;
    QTest::newRow("decimal score") << QByteArray("a\t1.5\t2\t3") << RowStatus::BadNumber << none
                                   << qint64(0) << qint64(0) << 0u;
    QTest::newRow("blank in a number") << QByteArray("a\t1\t2\t3 ") << RowStatus::BadNumber << none
                                       << qint64(0) << qint64(0) << 0u;
    QTest::newRow("empty score") << QByteArray("a\t\t2\t3") << RowStatus::BadNumber << none
                                 << qint64(0) << qint64(0) << 0u;
    QTest::newRow("empty team") << QByteArray("a\t1\t2\t") << RowStatus::BadNumber << none
                                << qint64(0) << qint64(0) << 0u;
    QTest::newRow("team past 32 bits") << QByteArray("a\t1\t2\t4294967296") << RowStatus::BadNumber
                                       << none << qint64(0) << qint64(0) << 0u;
    QTest::newRow("score past 63 bits")
        << QByteArray("a\t9223372036854775808\t2\t3") << RowStatus::BadNumber << none << qint64(0)
        << qint64(0) << 0u;
    QTest::newRow("wu of 30 digits")
        << QByteArray("a\t1\t123456789012345678901234567890\t3") << RowStatus::BadNumber << none
        << qint64(0) << qint64(0) << 0u;
    QTest::newRow("empty name") << QByteArray("\t1\t2\t3") << RowStatus::EmptyName << none
                                << qint64(0) << qint64(0) << 0u;
    QTest::newRow("101 characters") << QByteArray(101, 'x') + "\t1\t2\t3" << RowStatus::NameTooLong
                                    << none << qint64(0) << qint64(0) << 0u;
    QTest::newRow("101 characters of 4 bytes")
        << QStringLiteral("🦊").repeated(101).toUtf8() + "\t1\t2\t3" << RowStatus::NameTooLong
        << none << qint64(0) << qint64(0) << 0u;
}

void TestSummaryFile::row() {
    QFETCH(QByteArray, line);
    QFETCH(RowStatus, status);
    QFETCH(QString, name);
    QFETCH(qint64, score);
    QFETCH(qint64, wu);
    QFETCH(quint32, team);
    SummaryRow fields;
    QCOMPARE(readSummaryRow(line, fields), status);
    if (status != RowStatus::Read)
        return;
    QCOMPARE(QString::fromUtf8(fields.name), name);
    QCOMPARE(fields.score, score);
    QCOMPARE(fields.wu, wu);
    QCOMPARE(fields.team, team);
}

void TestSummaryFile::equipe_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("compressed");
    for (const int threads : {1, 4}) {
        const QByteArray n = QByteArray::number(threads);
        QTest::newRow("plain, " + n) << "daily_user_summary_equipe.txt" << threads << false;
        QTest::newRow("bzip2, " + n) << "daily_user_summary_equipe.txt.bz2" << threads << true;
        QTest::newRow("two bzip2 streams, " + n)
            << "daily_user_summary_flux_multiples.txt.bz2" << threads << true;
    }
}

void TestSummaryFile::equipe() {
    QFETCH(QString, file);
    QFETCH(int, threads);
    QFETCH(bool, compressed);
    SummarySource source(dataFile(file), kTeam, threads);
    QCOMPARE(rowsOf(source), kEquipeRows);
    QVERIFY(!source.refused());
    QCOMPARE(source.compressed(), compressed);
    QCOMPARE(source.date(), QStringLiteral("22/12/2026 05:49"));
    QCOMPARE(source.skippedRows(), qint64(6));
    QCOMPARE(source.firstSkippedLine(), qint64(9));
    QCOMPARE(source.readableRows(), qint64(20));
}

void TestSummaryFile::olderHeader_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "daily_user_summary_ancien.txt";
    QTest::newRow("bzip2") << "daily_user_summary_ancien.txt.bz2";
}

void TestSummaryFile::olderHeader() {
    QFETCH(QString, file);
    SummarySource source(dataFile(file), kTeam);
    QCOMPARE(rowsOf(source), QStringList({QStringLiteral("1|1|Alpha|9000|90|3"),
                                          QStringLiteral("2|3|Gamma|7000|70|5")}));
    QCOMPARE(source.date(), QStringLiteral("05/12/2022 10:02"));
    QCOMPARE(source.skippedRows(), qint64(0));
    QCOMPARE(source.firstSkippedLine(), qint64(0));
}

void TestSummaryFile::localDate_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("stamp");
    QTest::addColumn<QString>("date");

    QTest::newRow("Paris in winter")
        << QByteArray("Europe/Paris") << QByteArray("Tue Dec 22 04:49:48 GMT 2026")
        << "22/12/2026 05:49";
    QTest::newRow("Paris in summer, the next day")
        << QByteArray("Europe/Paris") << QByteArray("Mon Jul  6 23:30:00 PDT 2026")
        << "07/07/2026 08:30";
    QTest::newRow("UTC, the next year")
        << QByteArray("UTC") << QByteArray("Thu Dec 31 18:59:59 CST 2026") << "01/01/2027 00:59";
    QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo") << QByteArray("Sun Mar  8 12:00:00 CDT 2026")
                           << "09/03/2026 02:00";
    QTest::newRow("Los Angeles, PST in summer")
        << QByteArray("America/Los_Angeles") << QByteArray("Wed Jul  1 12:00:00 PST 2026")
        << "01/07/2026 13:00";
}

void TestSummaryFile::localDate() {
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, stamp);
    QFETCH(QString, date);
    qputenv("TZ", zone);
    tzset();
    const QByteArray bytes = stamp + "\nname\tscore\twu\tteam\nA\t1\t1\t51234\n";
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    SummarySource source(buffer, QStringLiteral("résumé.txt"), kTeam);
    QCOMPARE(rowsOf(source).size(), 1);
    QCOMPARE(source.date(), date);
    qputenv("TZ", "Europe/Paris");
    tzset();
}

void TestSummaryFile::unsortedFile_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("not sorted") << QByteArray("a\t10\t1\t5\n"
                                              "b\t50\t1\t51234\n"
                                              "c\t70\t1\t9\n"
                                              "d\t10\t1\t51234\n"
                                              "e\t90\t1\t51234\n"
                                              "f\t50\t1\t51234\n"
                                              "g\t60\t1\t0\n")
                                << QStringList{"1|1|e|90|1|7", "2|4|b|50|1|4", "3|4|f|50|1|8",
                                               "4|6|d|10|1|6"};
    QTest::newRow("sorted but the last row") << QByteArray("a\t90\t1\t51234\n"
                                                           "b\t50\t1\t51234\n"
                                                           "c\t50\t1\t3\n"
                                                           "d\t100\t1\t3\n")
                                             << QStringList{"1|2|a|90|1|3", "2|3|b|50|1|4"};
    QTest::newRow("the team's rows only, rising")
        << QByteArray("a\t1\t1\t51234\nb\t2\t1\t51234\nc\t3\t1\t51234\n")
        << QStringList{"1|1|c|3|1|5", "2|2|b|2|1|4", "3|3|a|1|1|3"};
    QTest::newRow("equal scores, file order")
        << QByteArray("x\t5\t1\t51234\ny\t5\t2\t51234\nz\t6\t1\t0\nw\t5\t3\t51234\n")
        << QStringList{"1|2|x|5|1|3", "2|2|y|5|2|4", "3|2|w|5|3|6"};
}

void TestSummaryFile::unsortedFile() {
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, expected);
    QCOMPARE(rowsOfBytes(kHead + rows), expected);
}

void TestSummaryFile::lineEndsAndPieces_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<qint64>("skipped");

    QFile equipe(dataFile(QStringLiteral("daily_user_summary_equipe.txt")));
    QVERIFY(equipe.open(QIODevice::ReadOnly));
    const QByteArray lf = equipe.readAll();
    QByteArray crlf = lf;
    crlf.replace("\r\n", "\n").replace("\n", "\r\n");

    QTest::newRow("LF") << lf << kEquipeRows << qint64(6);
    QTest::newRow("CR LF") << crlf << kEquipeRows << qint64(6);
    QTest::newRow("no end to the last line") << lf.chopped(1) << kEquipeRows << qint64(6);
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + lf << kEquipeRows << qint64(6);
    // A line longer than any row is stepped over, whole, even across pieces.
    const QByteArray longLine = QByteArray(5000, 'x') + "\t1\t1\t51234\n";
    QTest::newRow("long lines") << kHead + longLine + "a\t2\t3\t51234\n" + longLine +
                                       QByteArray(600, 'y') + "\n" + "b\t1\t1\t51234"
                                << QStringList{"1|1|a|2|3|4", "2|2|b|1|1|7"} << qint64(3);
    // An empty line belongs to the next record; one at the end is dropped.
    QTest::newRow("empty lines") << kHead + "\n\r\n\n" + "a\t1\t1\t51234\n\n"
                                 << QStringList{"1|1|\n\r\n\na|1|1|3"} << qint64(1);
    QTest::newRow("a lone CR stays in the name") << kHead + "a\rb\t1\t1\t51234\n"
                                                 << QStringList{"1|1|a\rb|1|1|3"} << qint64(0);
}

void TestSummaryFile::lineEndsAndPieces() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QFETCH(qint64, skipped);
    QCOMPARE(rowsOfBytes(bytes), expected);

    // The same from pieces of every size: lines cut anywhere, CR LF cut between its bytes.
    for (const qsizetype size : {1, 2, 3, 7, 64, 511, 512, 513, 4096}) {
        SummaryScan scan(kTeam);
        for (qsizetype at = 0; at < bytes.size(); at += size)
            QVERIFY(scan.feed(QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at))));
        QVERIFY(scan.finish());
        QStringList rows;
        int pos = 0;
        for (const TeamMember& member : scan.members())
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(++pos)
                        .arg(member.folding)
                        .arg(nameFromBytes(scan.name(member)))
                        .arg(member.score)
                        .arg(member.wu)
                        .arg(member.line);
        QCOMPARE(rows, expected);
        QCOMPARE(scan.skippedRows(), skipped);
    }
}

void TestSummaryFile::refusals_data() {
    QTest::addColumn<QString>("file"); // in tests/data; empty: bytes
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SummaryFault>("fault");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("message");

    const QString tronque = dataFile(QStringLiteral("daily_user_summary_tronque.txt.bz2"));
    QTest::newRow("compressed file cut short")
        << tronque << QByteArray() << SummaryFault::Damaged << qint64(1)
        << notImported(tronque, 1, "le fichier compressé (bzip2) est endommagé ou incomplet");
    const QString sansEntete = dataFile(QStringLiteral("daily_user_summary_sans_entete.txt"));
    QTest::newRow("no header")
        << sansEntete << QByteArray() << SummaryFault::BadHeader << qint64(2)
        << notImported(sansEntete, 2,
                       "la ligne d'en-tête « Alpha⇥9000⇥90⇥51234 » n'est pas celle d'un résumé "
                       "quotidien (« name », « score », « wu », « team » séparés par des "
                       "tabulations, ou « name », « newcredit », « sum(total) », « team »)");
    const QString sansEquipe = dataFile(QStringLiteral("daily_user_summary_sans_equipe.txt"));
    QTest::newRow("team absent")
        << sansEquipe << QByteArray() << SummaryFault::NoTeamRows << qint64(9)
        << notImported(sansEquipe, 9, "le fichier se termine sans aucune ligne de l'équipe 51234");
    const QString missing = QDir::temp().filePath(QStringLiteral("pas_là/résumé.txt"));
    QTest::newRow("missing file") << missing << QByteArray() << SummaryFault::CannotOpen
                                  << qint64(0)
                                  << QStringLiteral("Impossible d'ouvrir le fichier « %1 » : le "
                                                    "fichier n'existe pas.")
                                             .arg(QDir::toNativeSeparators(missing)) +
                                         kEnd;
    const QString directory = dataFile(QString());
    QTest::newRow("a directory") << directory << QByteArray() << SummaryFault::CannotOpen
                                 << qint64(0)
                                 << QStringLiteral("Impossible d'ouvrir le fichier « %1 » : c'est "
                                                   "un dossier.")
                                            .arg(QDir::toNativeSeparators(directory)) +
                                        kEnd;

    const QString name = QStringLiteral("résumé.txt");
    const QString stampHelp = QStringLiteral(
        " ; elle s'écrit comme « Tue Dec 22 04:49:48 GMT 2026 », avec le fuseau GMT, CST, CDT, "
        "PST ou PDT");
    QTest::newRow("empty file") << QString() << QByteArray() << SummaryFault::NotTimestamp
                                << qint64(1)
                                << notImported(name, 1,
                                               "la date du résumé est illisible (le fichier est "
                                               "vide)" +
                                                   stampHelp);
    QTest::newRow("other zone")
        << QString() << QByteArray("Tue Dec 22 04:49:48 EST 2026\nname\tscore\twu\tteam\n")
        << SummaryFault::NotTimestamp << qint64(1)
        << notImported(name, 1,
                       "la date du résumé est illisible (« Tue Dec 22 04:49:48 EST 2026 »)" +
                           stampHelp);
    QTest::newRow("a Vemo list")
        << QString() << QByteArray("Statistiques FOLDING@HOME\r\n---\r\n1\t2\tA\t3\t4\r\n")
        << SummaryFault::NotTimestamp << qint64(1)
        << notImported(name, 1,
                       "la date du résumé est illisible (« Statistiques FOLDING@HOME »)" +
                           stampHelp);
    QTest::newRow("line 1 cut to its first characters")
        << QString() << QByteArray(300, 'z') + "\n"
        << SummaryFault::NotTimestamp << qint64(1)
        << notImported(name, 1,
                       "la date du résumé est illisible (« " + QString(60, QLatin1Char('z')) +
                           "… »)" + stampHelp);
    QTest::newRow("CR alone at the line ends")
        << QString()
        << QByteArray("Tue Dec 22 04:49:48 GMT 2026\rname\tscore\twu\tteam\ra\t1\t1\t51234\r")
        << SummaryFault::CrLineEnds << qint64(1)
        << notImported(name, 1,
                       "les lignes du fichier se terminent par un retour chariot (CR) seul ; "
                       "celles d'un résumé quotidien se terminent par un saut de ligne (LF)");
    QTest::newRow("line 1 only") << QString() << QByteArray("Tue Dec 22 04:49:48 GMT 2026\n")
                                 << SummaryFault::NoHeader << qint64(2)
                                 << notImported(name, 2,
                                                "le fichier se termine sans la ligne d'en-tête "
                                                "(« name », « score », « wu », « team » séparés "
                                                "par des tabulations)");
    QTest::newRow("header only") << QString() << kHead << SummaryFault::NoTeamRows << qint64(3)
                                 << notImported(name, 3,
                                                "le fichier se termine sans aucune ligne de "
                                                "l'équipe 51234");
    QTest::newRow("unreadable rows only")
        << QString() << kHead + QByteArray(101, 'x') + "\t1\t1\t51234\n\t1\t1\t51234\n"
        << SummaryFault::NoTeamRows << qint64(5)
        << notImported(name, 5, "le fichier se termine sans aucune ligne de l'équipe 51234");
    QTest::newRow("not bzip2 after all")
        << QString() << QByteArray("BZh9 plain text\n") << SummaryFault::Damaged << qint64(1)
        << notImported(name, 1, "le fichier compressé (bzip2) est endommagé ou incomplet");
    // Damage found after some lines were read names the line reached.
    const QByteArray manyRows = kHead + test::summaryRows(60000, kTeam);
    const QByteArray compressed = test::bzip2Compress(manyRows, 1);
    QByteArray damaged = compressed;
    damaged[damaged.size() * 3 / 4] = char(damaged[damaged.size() * 3 / 4] ^ 0x40);
    QTest::newRow("damage late in the file")
        << QString() << damaged << SummaryFault::Damaged << qint64(-1) << QString();
    QTest::newRow("end of a stream missing")
        << QString() << compressed.chopped(10) << SummaryFault::Damaged << qint64(-1) << QString();
}

void TestSummaryFile::refusals() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(SummaryFault, fault);
    QFETCH(qint64, line);
    QFETCH(QString, message);

    for (const int threads : {1, 4}) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        std::unique_ptr<SummarySource> source =
            file.isEmpty() ? std::make_unique<SummarySource>(buffer, QStringLiteral("résumé.txt"),
                                                             kTeam, threads)
                           : std::make_unique<SummarySource>(file, kTeam, threads);
        DayRow row;
        QVERIFY(!source->next(row));
        QVERIFY(source->refused());
        QCOMPARE(source->fault(), fault);
        QVERIFY(!source->next(row)); // stays refused
        if (line < 0) {
            // Somewhere past the first lines, and said in the message.
            QVERIFY2(source->refusalLine() > 1000, qPrintable(source->refusalMessage()));
            QCOMPARE(source->refusalMessage(),
                     notImported(QStringLiteral("résumé.txt"), int(source->refusalLine()),
                                 "le fichier compressé (bzip2) est endommagé ou incomplet"));
        } else {
            QCOMPARE(source->refusalLine(), line);
            QCOMPARE(source->refusalMessage(), message);
        }
    }
}

void TestSummaryFile::readError_data() {
    QTest::addColumn<bool>("compress");
    QTest::addColumn<int>("threads");
    QTest::newRow("plain") << false << 1;
    QTest::newRow("bzip2 on one thread") << true << 1;
    QTest::newRow("bzip2 on four threads") << true << 4;
}

void TestSummaryFile::readError() {
    QFETCH(bool, compress);
    QFETCH(int, threads);
    const QByteArray text = kHead + test::summaryRows(60000, kTeam);
    const QByteArray bytes = compress ? test::bzip2Compress(text, 1) : text;
    test::FailingDevice device(bytes, bytes.size() / 2);
    SummarySource source(device, QStringLiteral("résumé.txt"), kTeam, threads);
    DayRow row;
    QVERIFY(!source.next(row));
    QCOMPARE(source.fault(), SummaryFault::ReadError);
    QVERIFY(source.refusalLine() > 1000);
    QCOMPARE(source.refusalMessage(),
             QStringLiteral("Le fichier « résumé.txt » n'a pas pu être lu jusqu'au bout (ligne "
                            "%1) : disque illisible.")
                     .arg(source.refusalLine()) +
                 kEnd);
}

void TestSummaryFile::tooManyRows() {
    // The limit is that of 32-bit positions; the scan takes a smaller one to be tried.
    SummaryScan scan(kTeam, 3);
    QVERIFY(scan.feed(kHead + "a\t9\t1\t51234\nb\t8\t1\t7\nc\t7\t1\t7\n"));
    QVERIFY(!scan.feed("d\t6\t1\t51234\n"));
    QCOMPARE(scan.fault(), SummaryScan::Fault::TooManyRows);
    QCOMPARE(scan.faultLine(), qint64(6));
    QCOMPARE(summaryRefusalMessage(QStringLiteral("résumé.txt"), SummaryFault::TooManyRows, 6,
                                   QStringLiteral("2147483647")),
             notImported(QStringLiteral("résumé.txt"), 6,
                         "le fichier compte plus de 2147483647 lignes de plieurs, plus que le "
                         "classement ne peut en numéroter"));
}

void TestSummaryFile::progress_data() {
    QTest::addColumn<bool>("compress");
    QTest::addColumn<int>("threads");
    QTest::newRow("plain") << false << 1;
    QTest::newRow("bzip2 on one thread") << true << 1;
    QTest::newRow("bzip2 on four threads") << true << 4;
}

void TestSummaryFile::progress() {
    QFETCH(bool, compress);
    QFETCH(int, threads);
    const QByteArray text = kHead + test::summaryRows(150000, kTeam); // several megabytes
    const QByteArray bytes = compress ? test::bzip2Compress(text, 9) : text;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("daily_user_summary.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    SummarySource source(path, kTeam, threads);
    QCOMPARE(source.bytesRead(), qint64(0));
    QList<qint64> seen;
    source.setReadProgress([&](qint64 read, qint64 total) {
        QCOMPARE(total, bytes.size());
        QCOMPARE(read, source.bytesRead());
        seen << read;
    });
    DayRow row;
    QVERIFY(source.next(row));
    QVERIFY(seen.size() > 2);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QVERIFY(seen.first() < bytes.size());
    QCOMPARE(seen.last(), bytes.size());
    QCOMPARE(source.bytesRead(), bytes.size());
    QCOMPARE(source.totalBytes(), bytes.size());
}

namespace {

// What a reading gives, all of it: the rows, the counts, the refusal, the progress.
struct Reading {
    QStringList rows;
    qint64 skipped = 0;
    qint64 firstSkipped = 0;
    qint64 readable = 0;
    QString date;
    QString refusal;
    qint64 refusalLine = 0;
    QList<qint64> progress;
};

// From a device, or with fromFile from a file (the threads then read it themselves).
Reading readBytes(const QByteArray& bytes, qint64 failAt, int threads, qint64 pieceBytes,
                  bool fromFile = false) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    test::FailingDevice failing(bytes, failAt);
    QIODevice& device = failAt < 0 ? static_cast<QIODevice&>(buffer) : failing;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("résumé.txt"));
    if (fromFile) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
    }
    std::unique_ptr<SummarySource> made =
        fromFile
            ? std::make_unique<SummarySource>(path, kTeam, threads)
            : std::make_unique<SummarySource>(device, QStringLiteral("résumé.txt"), kTeam, threads);
    SummarySource& source = *made;
    source.setPieceBytes(pieceBytes);
    Reading reading;
    source.setReadProgress([&](qint64 read, qint64) { reading.progress << read; });
    reading.rows = rowsOf(source);
    reading.skipped = source.skippedRows();
    reading.firstSkipped = source.firstSkippedLine();
    reading.readable = source.readableRows();
    reading.date = source.date();
    reading.refusal = source.refused()
                          ? source.refusalMessage().replace(QDir::toNativeSeparators(path),
                                                            QStringLiteral("résumé.txt"))
                          : QString();
    reading.refusalLine = source.refusalLine();
    return reading;
}

} // namespace

void TestSummaryFile::threadsGiveOnePass_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("failAt"); // -1: read to the end

    // Sorted rows, with the odd ones out far in: unreadable rows, ties over many pieces, lines
    // longer than any row (one over several pieces), blank lines.
    const QByteArray rows = test::summaryRows(1500, kTeam);
    QByteArray ties;
    for (int i = 0; i < 120; ++i)
        ties += "tie" + QByteArray::number(i) + "\t100\t1\t" +
                QByteArray::number(i % 3 == 0 ? kTeam : 7u) + '\n';
    const QByteArray odd = "bad\t12a\t1\t51234\n" + QByteArray(600, 'x') + "\t1\t1\t51234\n" +
                           QByteArray(5000, 'y') + "\n\n" + QByteArray(513, 'z') + "\n" +
                           QByteArray(512, 'w') + "\r\n\r\n";
    const QByteArray sorted =
        kHead + rows + odd + ties + "low\t5\t2\t51234\n" + odd + "last\t0\t1\t51234";
    QByteArray crlf = sorted;
    crlf.replace("\r\n", "\n").replace("\n", "\r\n");
    QTest::newRow("sorted") << sorted << qint64(-1);
    QTest::newRow("CR LF, byte order mark") << "\xEF\xBB\xBF" + crlf << qint64(-1);
    QTest::newRow("rising late") << sorted + "\nup\t3000\t1\t51234\n" << qint64(-1);
    QTest::newRow("rising within the ties")
        << kHead + ties + "up\t101\t1\t51234\n" + ties << qint64(-1);
    QTest::newRow("ends inside a long line") << sorted + '\n' + QByteArray(3000, 'v') << qint64(-1);
    QTest::newRow("team absent") << kHead + QByteArray(rows).replace("\t51234\n", "\t51235\n") + odd
                                 << qint64(-1);
    QTest::newRow("read error far in") << sorted << qint64(sorted.size() * 2 / 3);
    QTest::newRow("read error inside a long line")
        << sorted << qint64(sorted.indexOf(QByteArray(5000, 'y')) + 2500);
}

void TestSummaryFile::threadsGiveOnePass() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, failAt);
    const Reading one = readBytes(bytes, failAt, 1, 0);
    QVERIFY(one.rows.size() > 1 || !one.refusal.isEmpty());
    for (const bool fromFile : {false, true}) {
        if (fromFile && failAt >= 0)
            continue;
        for (const qint64 pieceBytes : {1, 60, 700, 4096}) {
            const Reading threads = readBytes(bytes, failAt, 3, pieceBytes, fromFile);
            QCOMPARE(threads.rows, one.rows);
            QCOMPARE(threads.skipped, one.skipped);
            QCOMPARE(threads.firstSkipped, one.firstSkipped);
            QCOMPARE(threads.readable, one.readable);
            QCOMPARE(threads.date, one.date);
            QCOMPARE(threads.refusal, one.refusal);
            QCOMPARE(threads.refusalLine, one.refusalLine);
            // Read in pieces indeed, said as they go, up to the last byte.
            if (one.refusal.isEmpty()) {
                QVERIFY(threads.progress.size() >= bytes.size() / (pieceBytes + 5000));
                QVERIFY(std::is_sorted(threads.progress.begin(), threads.progress.end()));
                QCOMPARE(threads.progress.last(), bytes.size());
            }
        }
    }
}

void TestSummaryFile::tooManyRowsOnThreads_data() {
    QTest::addColumn<qint64>("maxRows");
    QTest::addColumn<qint64>("line");
    // 1500 rows from line 3, then an unreadable one, then two more, the last without its end.
    QTest::newRow("far in") << qint64(1000) << qint64(1003);
    QTest::newRow("past the unreadable row") << qint64(1500) << qint64(1504);
    QTest::newRow("the last line") << qint64(1501) << qint64(1505);
}

void TestSummaryFile::tooManyRowsOnThreads() {
    QFETCH(qint64, maxRows);
    QFETCH(qint64, line);
    const QByteArray bytes = kHead + test::summaryRows(1500, kTeam) + QByteArray(100, 'x') +
                             "\t-1\t1\t7\na\t1\t1\t7\nb\t0\t1\t7";
    SummaryScan one(kTeam, maxRows);
    one.feed(bytes);
    one.finish();
    QCOMPARE(one.fault(), SummaryScan::Fault::TooManyRows);
    QCOMPARE(one.faultLine(), line);

    for (const qint64 pieceBytes : {1, 50, 900}) {
        SummaryScan scan(kTeam, maxRows);
        QVERIFY(scan.feed(kHead));
        QByteArray rest = bytes.sliced(kHead.size());
        QBuffer buffer(&rest);
        buffer.open(QIODevice::ReadOnly);
        SummaryThreads threads(kTeam, 3, pieceBytes);
        if (threads.run(buffer, {}, kHead.size(), scan, [](qint64) {}))
            scan.finish();
        QCOMPARE(scan.fault(), SummaryScan::Fault::TooManyRows);
        QCOMPARE(scan.faultLine(), line);
    }
}

QTEST_GUILESS_MAIN(TestSummaryFile)
#include "test_summary_file.moc"
