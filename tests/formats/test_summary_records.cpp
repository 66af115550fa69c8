#include "common/text_rules.h"
#include "formats/summary_file.h"
#include "formats/summary_scan.h"
#include "formats/summary_threads.h"
#include "support/bzip2_fixture.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;

namespace {

const QByteArray kHead = "Tue Dec 22 04:49:48 GMT 2026\nname\tscore\twu\tteam\n";
// Rows of another team before the records of each case, so that pieces of a large file fall
// anywhere in them; their line numbers are added to those of the table.
constexpr int kFillerLines = 300;
const QByteArray kFiller = QByteArray("f\t0\t0\t999999\n").repeated(kFillerLines);

struct Reading {
    QStringList rows; // pos|folding|name|score|wu|line
    qint64 skipped = 0;
    qint64 firstSkipped = 0;
    bool operator==(const Reading& other) const {
        return rows == other.rows && skipped == other.skipped && firstSkipped == other.firstSkipped;
    }
};

char* toString(const Reading& reading) {
    return QTest::toString(QStringLiteral("%1 ; ignorées %2, la première %3")
                               .arg(reading.rows.join(QStringLiteral(" ; ")))
                               .arg(reading.skipped)
                               .arg(reading.firstSkipped));
}

Reading ofSource(SummarySource& source) {
    Reading reading;
    DayRow row;
    while (source.next(row))
        reading.rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(row.pos)
                            .arg(row.folding)
                            .arg(row.plieur, row.points, row.wu)
                            .arg(row.line);
    if (source.refused())
        reading.rows = QStringList{source.refusalMessage()};
    reading.skipped = source.skippedRows();
    reading.firstSkipped = source.firstSkippedLine();
    return reading;
}

Reading ofScan(SummaryScan& scan) {
    Reading reading;
    if (!scan.finish() && scan.fault() != SummaryScan::Fault::NoTeamRows)
        return reading;
    int pos = 0;
    for (const TeamMember& member : scan.members())
        reading.rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(++pos)
                            .arg(member.folding)
                            .arg(nameFromBytes(scan.name(member)))
                            .arg(member.score)
                            .arg(member.wu)
                            .arg(member.line);
    reading.skipped = scan.skippedRows();
    reading.firstSkipped = scan.firstSkippedLine();
    return reading;
}

// The table's line numbers, behind the filler.
Reading shifted(Reading reading) {
    for (QString& row : reading.rows) {
        QStringList fields = row.split(QLatin1Char('|'));
        fields.last() = QString::number(fields.last().toLongLong() + kFillerLines);
        row = fields.join(QLatin1Char('|'));
    }
    if (reading.firstSkipped > 0)
        reading.firstSkipped += kFillerLines;
    return reading;
}

} // namespace

Q_DECLARE_METATYPE(Reading)

class TestSummaryRecords : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void bytesNotUtf8_data();
    void bytesNotUtf8();
};

void TestSummaryRecords::records_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<quint32>("team");
    QTest::addColumn<Reading>("expected");

    // Real records of the published feed, as physical lines.
    const QByteArray feed = "zmd\t1760\t1\t31457\n"
                            "\terrabyte\t1760\t1\t24\n"
                            "oslo\t60p\t186\t1\t0\n"
                            "dono\n"
                            "\t186\t1\t49078\n"
                            "/\n"
                            "dy-Houston\t180\t1\t0\n"
                            "\n"
                            "oam\t11473\t58\t49078\n"
                            "84036980\t226150637550\t656911\t31403\n";
    QTest::newRow("feed, a line break in the name")
        << feed << 49078u << Reading{{"1|2|\noam|11473|58|10", "2|5|dono\n|186|1|6"}, 0, 0};
    QTest::newRow("feed, a TAB in the name")
        << feed << 0u << Reading{{"1|5|oslo\t60p|186|1|5", "2|7|/\ndy-Houston|180|1|8"}, 0, 0};
    QTest::newRow("feed, a TAB first") << feed << 24u << Reading{{"1|3|\terrabyte|1760|1|4"}, 0, 0};
    QTest::newRow("feed, a name of digits")
        << feed << 31403u << Reading{{"1|1|84036980|226150637550|656911|12"}, 0, 0};
    QTest::newRow("feed, CR LF kept in the name")
        << QByteArray(feed).replace("\n", "\r\n") << 49078u
        << Reading{{"1|2|\r\noam|11473|58|10", "2|5|dono\r\n|186|1|6"}, 0, 0};

    // A line with a TAB whose numbers are not whole numbers is a record that failed: it goes,
    // with the name pieces held before it, and the record after it reads as it is.
    QTest::newRow("a damaged line costs only itself")
        << QByteArray("bad\t1\t2\nbob\t5\t1\t7\ncat\t4\t1\t7\n") << 7u
        << Reading{{"1|1|bob|5|1|4", "2|2|cat|4|1|5"}, 1, 3};
    QTest::newRow("a peer's unreadable rows, CR LF")
        << QByteArray("a bad user record exists\r\n"
                      "anonymous\tnot an ulong\t64221589\t489\r\n"
                      "anonymous\t13937689581\tnot an int\t123\r\n"
                      "anonymous\t13937689581\t64221589\tnot an int\r\n"
                      "TheWasp\t13660834951\t734045\t70335\r\n")
        << 70335u << Reading{{"1|1|TheWasp|13660834951|734045|7"}, 4, 3};
    QTest::newRow("a team that is no number, or none")
        << QByteArray("BadTeam\t118\t5\t1234x\nEmptyTeam\t118\t5\t\nbob\t5\t1\t7\n") << 7u
        << Reading{{"1|1|bob|5|1|5"}, 2, 3};
    QTest::newRow("a sign, a score past 64 bits, a team past 32 bits")
        << QByteArray("plus\t+5\t1\t7\nbig\t18446744073709551621\t1\t7\n"
                      "wrap\t50\t1\t4294967296\nbob\t5\t1\t7\n")
        << 7u << Reading{{"1|1|bob|5|1|6"}, 3, 3};
    QTest::newRow("name pieces, then a failed record, then a name piece and its record")
        << QByteArray("piece\n\nlost\t1\tx\t7\nbo\nb\t5\t1\t7\n") << 7u
        << Reading{{"1|1|bo\nb|5|1|6"}, 3, 3};
    QTest::newRow("empty name: the first held line dropped")
        << QByteArray("\t9\t1\t7\nbob\t5\t1\t7\n") << 7u << Reading{{"1|1|bob|5|1|4"}, 1, 3};
    QTest::newRow("empty line, then an empty name")
        << QByteArray("\n\t9\t1\t7\nbob\t5\t1\t7\n") << 7u
        << Reading{{"1|1|\n|9|1|3", "2|2|bob|5|1|5"}, 0, 0};
    QTest::newRow("joined name past 100 characters")
        << QByteArray(60, 'x') + "\n" + QByteArray(60, 'y') + "\t5\t1\t7\n"
        << 7u << Reading{{"1|1|" + QString(60, QLatin1Char('y')) + "|5|1|4"}, 1, 3};
    QTest::newRow("no numbers within 6 lines")
        << QByteArray("l1\nl2\nl3\nl4\nl5\nl6\nl7\nbob\t5\t1\t7\n") << 7u
        << Reading{{"1|1|l3\nl4\nl5\nl6\nl7\nbob|5|1|5"}, 2, 3};
    QTest::newRow("held lines past the longest record")
        << QByteArray(200, 'a') + "\n" + QByteArray(200, 'b') + "\n" + QByteArray(200, 'c') +
               "\nbob\t5\t1\t7\n"
        << 7u << Reading{{"1|1|bob|5|1|6"}, 3, 3};
    QTest::newRow("an over-long line")
        << "x\n" + QByteArray(5000, 'z') + "\t1\t1\t7\nbob\t5\t1\t7\n"
        << 7u << Reading{{"1|1|bob|5|1|5"}, 2, 3};
    QTest::newRow("an over-long line without TAB")
        << QByteArray(600, 'z') + "\nbob\t5\t1\t7\n" + QByteArray(513, 'w') + "\ncat\t4\t1\t7" << 7u
        << Reading{{"1|1|bob|5|1|4", "2|2|cat|4|1|6"}, 2, 3};
    QTest::newRow("a line held at the end")
        << QByteArray("bob\t5\t1\t7\ndangling\n\n") << 7u << Reading{{"1|1|bob|5|1|3"}, 2, 4};
    QTest::newRow("team past 32 bits is no number")
        << QByteArray("big\t5\t1\t4294967296\n") << 7u
        << Reading{{QStringLiteral("Le fichier « résumé.txt » n'a pas été importé.\nLigne %1 : "
                                   "le fichier se termine sans aucune ligne de l'équipe 7.\nLa "
                                   "base de données n'a pas été modifiée.")
                        .arg(4 + kFillerLines)},
                   1,
                   3};
}

void TestSummaryRecords::records() {
    QFETCH(QByteArray, rows);
    QFETCH(quint32, team);
    QFETCH(Reading, expected);
    const QByteArray bytes = kHead + kFiller + rows;
    const Reading want = expected.rows.size() == 1 && expected.rows[0].startsWith("Le fichier")
                             ? Reading{expected.rows, 0, 0}
                             : shifted(expected);
    const bool refused = expected.rows.size() == 1 && expected.rows[0].startsWith("Le fichier");

    // One pass on the reading thread.
    {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        SummarySource source(buffer, QStringLiteral("résumé.txt"), team, 1);
        const Reading got = ofSource(source);
        if (refused)
            QCOMPARE(got.rows, want.rows);
        else
            QCOMPARE(got, want);
    }
    if (refused)
        return;

    // Bytes given in pieces of every size.
    for (const qsizetype size : {1, 2, 3, 7, 64, 511, 512, 513, 4096}) {
        SummaryScan scan(team);
        for (qsizetype at = 0; at < bytes.size(); at += size)
            scan.feed(QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at)));
        QCOMPARE(ofScan(scan), want);
    }

    // Rows read apart on several threads, from a device and from a file, cut anywhere.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("daily_user_summary.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    for (const qint64 pieceBytes : {1, 2, 3, 5, 8, 13, 64, 100, 511, 1024, 4096}) {
        SummaryScan scan(team);
        QVERIFY(scan.feed(kHead));
        QByteArray rest = bytes.sliced(kHead.size());
        QBuffer buffer(&rest);
        buffer.open(QIODevice::ReadOnly);
        SummaryThreads threads(team, 3, pieceBytes);
        QVERIFY(threads.run(buffer, {}, kHead.size(), scan, [](qint64) {}));
        QCOMPARE(ofScan(scan), want);

        SummarySource source(path, team, 4);
        source.setPieceBytes(pieceBytes);
        QCOMPARE(ofSource(source), want);
    }

    // Compressed, on one thread and on several.
    const QByteArray compressed = test::bzip2Compress(bytes, 1);
    for (const int threads : {1, 4}) {
        QByteArray copy = compressed;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        SummarySource source(buffer, QStringLiteral("résumé.txt.bz2"), team, threads);
        QCOMPARE(ofSource(source), want);
        QVERIFY(source.compressed());
    }
}

void TestSummaryRecords::bytesNotUtf8_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<qint64>("skipped");

    QTest::newRow("two bytes, two names")
        << QByteArray("a\xff\t5\t1\t7\na\xfe\t4\t1\t7\n")
        << QStringList{QStringLiteral("a\u00FF"), QStringLiteral("a\u00FE")} << qint64(0);
    QTest::newRow("Windows-1252 above 0x7F") << QByteArray("\x80\x8a\x9f\xe9\t5\t1\t7\n")
                                             << QStringList{QStringLiteral("€ŠŸé")} << qint64(0);
    QTest::newRow("the five unassigned bytes")
        << QByteArray("\x81\x8d\x8f\x90\x9d\t5\t1\t7\n")
        << QStringList{QStringLiteral("\u0081\u008D\u008F\u0090\u009D")} << qint64(0);
    QTest::newRow("UTF-8 stays UTF-8")
        << QByteArray("Z\xc3\xa9ro\t5\t1\t7\n") << QStringList{QStringLiteral("Zéro")} << qint64(0);
    QTest::newRow("a sequence cut short")
        << QByteArray("Z\xc3\t5\t1\t7\n") << QStringList{QStringLiteral("Z\u00C3")} << qint64(0);
    QTest::newRow("100 bytes are 100 characters")
        << QByteArray(100, '\xe9') + "\t5\t1\t7\n"
        << QStringList{QString(100, QChar(0xE9))} << qint64(0);
    QTest::newRow("101 bytes are too many") << QByteArray(101, '\xe9') + "\t5\t1\t7\n"
                                            << QStringList() << qint64(1);
}

void TestSummaryRecords::bytesNotUtf8() {
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, names);
    QFETCH(qint64, skipped);
    QByteArray bytes = kHead + rows + "other\t0\t0\t7\n";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SummarySource source(buffer, QStringLiteral("résumé.txt"), 7, 1);
    QStringList got;
    DayRow row;
    while (source.next(row))
        got << row.plieur;
    QCOMPARE(got, names + QStringList{QStringLiteral("other")});
    QCOMPARE(source.skippedRows(), skipped);
}

QTEST_GUILESS_MAIN(TestSummaryRecords)
#include "test_summary_records.moc"
