#include "formats/daily_format.h"
#include "support/bzip2_fixture.h"
#include "support/test_db.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;
using test::dataFile;

Q_DECLARE_METATYPE(DailyFormat)

namespace {

QByteArray contentOf(const QString& name) {
    QFile file(dataFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDailyFormat : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void instant();
    void firstLine_data();
    void firstLine();
    void missingFile();
};

void TestDailyFormat::format_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DailyFormat>("format");

    const QByteArray vemo = contentOf(QStringLiteral("jour_court.txt"));
    const QByteArray summary = contentOf(QStringLiteral("daily_user_summary_equipe.txt"));
    QVERIFY(!vemo.isEmpty() && !summary.isEmpty());

    QTest::newRow("Vemo list") << vemo << DailyFormat::VemoList;
    QTest::newRow("Vemo list in UTF-8")
        << contentOf(QStringLiteral("jour_court_utf8.txt")) << DailyFormat::VemoList;
    QTest::newRow("neither") << contentOf(QStringLiteral("pas_vemo.txt")) << DailyFormat::VemoList;
    QTest::newRow("empty") << QByteArray() << DailyFormat::VemoList;
    QTest::newRow("summary") << summary << DailyFormat::Summary;
    QTest::newRow("older summary")
        << contentOf(QStringLiteral("daily_user_summary_ancien.txt")) << DailyFormat::Summary;
    QTest::newRow("summary in CR LF")
        << QByteArray(summary).replace("\n", "\r\n") << DailyFormat::Summary;
    QTest::newRow("summary with a byte order mark")
        << "\xEF\xBB\xBF" + summary << DailyFormat::Summary;
    // Either of its first two lines makes it a summary, so its reader says what is wrong.
    QTest::newRow("summary without header")
        << contentOf(QStringLiteral("daily_user_summary_sans_entete.txt")) << DailyFormat::Summary;
    QTest::newRow("summary with a bad date")
        << QByteArray("Tue Dec 22 04:49:48 EST 2026\nname\tscore\twu\tteam\n")
        << DailyFormat::Summary;
    QTest::newRow("summary in CR alone")
        << QByteArray(summary).replace("\n", "\r") << DailyFormat::Summary;
    QTest::newRow("date line only")
        << QByteArray("Tue Dec 22 04:49:48 GMT 2026") << DailyFormat::Summary;
    QTest::newRow("compressed summary")
        << contentOf(QStringLiteral("daily_user_summary_equipe.txt.bz2")) << DailyFormat::Summary;
    QTest::newRow("compressed in two streams")
        << contentOf(QStringLiteral("daily_user_summary_flux_multiples.txt.bz2"))
        << DailyFormat::Summary;
    QTest::newRow("compressed, first block larger than what is read of a plain file")
        << test::bzip2Compress(summary.left(summary.indexOf('\n') + 1) + "name\tscore\twu\tteam\n" +
                                   test::summaryRows(40000, 7),
                               9)
        << DailyFormat::Summary;
    QTest::newRow("compressed and cut short")
        << contentOf(QStringLiteral("daily_user_summary_tronque.txt.bz2")) << DailyFormat::Summary;
    QTest::newRow("compressed Vemo list") << test::bzip2Compress(vemo, 9) << DailyFormat::Unknown;
    QTest::newRow("compressed nothing")
        << test::bzip2Compress(QByteArray(), 9) << DailyFormat::Unknown;
}

void TestDailyFormat::format() {
    QFETCH(QByteArray, bytes);
    QFETCH(DailyFormat, format);
    // Whatever the file's name.
    QTemporaryDir dir;
    for (const QString& name : {QStringLiteral("jour.txt"), QStringLiteral("résumé.bz2"),
                                QStringLiteral("sans extension")}) {
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QCOMPARE(dailyFormat(path), format);
    }
    // A device is only peeked at: a pipe's reader still has every byte.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(dailyFormat(buffer), format);
    QCOMPARE(buffer.readAll(), bytes);
}

void TestDailyFormat::instant() {
    const QDateTime stamp(QDate(2026, 12, 22), QTime(4, 49, 48), Qt::UTC);
    for (const QString& name : {QStringLiteral("daily_user_summary_equipe.txt"),
                                QStringLiteral("daily_user_summary_equipe.txt.bz2")})
        QCOMPARE(summaryInstant(test::dataFile(name)), std::optional<QDateTime>(stamp));
    QCOMPARE(summaryInstant(test::dataFile(QStringLiteral("jour_court.txt"))), std::nullopt);
    QCOMPARE(summaryInstant(QDir::temp().filePath(QStringLiteral("pas_là/jour.txt"))),
             std::nullopt);
}

// The one reading of line 1, which the recognition and both summary readers share.
void TestDailyFormat::firstLine_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<qsizetype>("next");
    QTest::addColumn<bool>("crOnly");
    const QByteArray stamp = "Tue Dec 22 04:49:48 GMT 2026";
    QTest::newRow("LF") << stamp + "\nname" << stamp << true << stamp.size() + 1 << false;
    QTest::newRow("CR LF") << stamp + "\r\nname" << stamp << true << stamp.size() + 2 << false;
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + stamp + "\n"
                                     << stamp << true << stamp.size() + 4 << false;
    QTest::newRow("no line end") << stamp << stamp << true << stamp.size() << false;
    QTest::newRow("CR alone") << stamp + "\rname\r" << stamp + "\rname" << false << stamp.size() + 6
                              << true;
    QTest::newRow("not a date") << QByteArray("FOLDING@HOME\r\n---") << QByteArray("FOLDING@HOME")
                                << false << qsizetype(14) << false;
    QTest::newRow("empty") << QByteArray() << QByteArray() << false << qsizetype(0) << false;
}

void TestDailyFormat::firstLine() {
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, text);
    QFETCH(bool, dated);
    QFETCH(qsizetype, next);
    QFETCH(bool, crOnly);
    const SummaryFirstLine first = summaryFirstLine(start);
    QCOMPARE(first.text.toByteArray(), text);
    QCOMPARE(first.instant.has_value(), dated);
    if (dated)
        QCOMPARE(*first.instant, QDateTime(QDate(2026, 12, 22), QTime(4, 49, 48), Qt::UTC));
    QCOMPARE(first.next, next);
    QCOMPARE(summaryWithCrLineEnds(start), crOnly);
}

void TestDailyFormat::missingFile() {
    // Left to the Vemo list reader, whose refusal says the file is not there.
    QCOMPARE(dailyFormat(QDir::temp().filePath(QStringLiteral("pas_là/jour.txt"))),
             DailyFormat::VemoList);
}

QTEST_GUILESS_MAIN(TestDailyFormat)
#include "test_daily_format.moc"
