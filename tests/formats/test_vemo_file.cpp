#include "formats/line_reader.h"
#include "formats/text_encoding.h"
#include "formats/vemo_file.h"
#include "formats/vemo_refusal.h"
#include "support/day_reading.h"
#include "support/test_db.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <thread>

using namespace vemo;

Q_DECLARE_METATYPE(RefusalReason)
Q_DECLARE_METATYPE(FileHead)

namespace {

const QByteArray kHead = "Stats FOLDING@HOME\r\n----\r\n";

// Every line the reader gives, until the end or a fault.
QList<QByteArray> linesOf(const QByteArray& bytes, LineReader::Status* last = nullptr) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LineReader reader(buffer);
    QList<QByteArray> lines;
    QByteArrayView line;
    LineReader::Status status;
    while ((status = reader.next(line)) == LineReader::Status::Line)
        lines << line.toByteArray();
    if (last)
        *last = status;
    return lines;
}

} // namespace

class TestVemoFile : public QObject {
    Q_OBJECT
private slots:
    void lineEnds_data();
    void lineEnds();
    void peekNextByte_data();
    void peekNextByte();
    void head_data();
    void head();
    void wholeFileAsUtf8_data();
    void wholeFileAsUtf8();
    void pipeIsNotReadTwice();
    void marker_data();
    void marker();
    void dataLine_data();
    void dataLine();
    void split_data();
    void split();
    void date_data();
    void date();
    void wholeNumber_data();
    void wholeNumber();
    void wholeFile_data();
    void wholeFile();
    void entryTexts();
    void encodings_data();
    void encodings();
    void refusalMessages_data();
    void refusalMessages();
    void fileThatCannotBeOpened();
};

void TestVemoFile::lineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");

    const QByteArray big(256 * 1024 - 1, 'x'); // its CR is the last byte of a read
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lone LF stays") << QByteArray("a\nb\r\nc") << QList<QByteArray>{"a\nb", "c"};
    QTest::newRow("LF only is one line")
        << QByteArray("a\nb\nc\n") << QList<QByteArray>{"a\nb\nc\n"};
    QTest::newRow("last line without end") << QByteArray("a\r\nb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\r\n") << QList<QByteArray>{"", "", ""};
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << QList<QByteArray>{"a\n", "b"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("BOM stepped over") << QByteArray("\xEF\xBB\xBF"
                                                    "a\r\nb")
                                      << QList<QByteArray>{"a", "b"};
    QTest::newRow("BOM alone") << QByteArray("\xEF\xBB\xBF") << QList<QByteArray>{};
    QTest::newRow("BOM only at the start") << QByteArray("a\r\n\xEF\xBB\xBF"
                                                         "b")
                                           << QList<QByteArray>{"a", "\xEF\xBB\xBF"
                                                                     "b"};
    QTest::newRow("CR LF across two reads")
        << QByteArray(big + "\r\nb\r\n") << QList<QByteArray>{big, "b"};
    QTest::newRow("CR then not LF across two reads")
        << QByteArray(big + "\rb") << QList<QByteArray>{big, "b"};
    QTest::newRow("CR last byte of the file") << QByteArray(big + "\r") << QList<QByteArray>{big};
}

void TestVemoFile::lineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    LineReader::Status last;
    QCOMPARE(linesOf(bytes, &last), lines);
    QCOMPARE(last, LineReader::Status::End);
}

void TestVemoFile::peekNextByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("linesRead");
    QTest::addColumn<int>("peeked"); // -1: the end of the file
    QTest::addColumn<QByteArray>("nextLine");

    const QByteArray big(256 * 1024 - 1, 'x'); // its CR is the last byte of a read
    QTest::newRow("after CR LF") << QByteArray("a\r\n5b\r\n") << 1 << int('5') << QByteArray("5b");
    QTest::newRow("after a lone CR") << QByteArray("a\r5b") << 1 << int('5') << QByteArray("5b");
    QTest::newRow("a LF that begins the next line")
        << QByteArray("a\r\n\nb") << 1 << int('\n') << QByteArray("\nb");
    QTest::newRow("at the end") << QByteArray("a\r\n") << 1 << -1 << QByteArray();
    QTest::newRow("last line without end") << QByteArray("a") << 1 << -1 << QByteArray();
    QTest::newRow("before anything") << QByteArray("\xEF\xBB\xBF"
                                                   "7")
                                     << 0 << int('7') << QByteArray("7");
    QTest::newRow("CR LF across two reads")
        << QByteArray(big + "\r\n9\r\n") << 1 << int('9') << QByteArray("9");
}

void TestVemoFile::peekNextByte() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, linesRead);
    QFETCH(int, peeked);
    QFETCH(QByteArray, nextLine);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LineReader reader(buffer);
    QByteArrayView line;
    for (int i = 0; i < linesRead; ++i)
        QCOMPARE(reader.next(line), LineReader::Status::Line);
    QCOMPARE(reader.peekNextByte(), peeked);
    QCOMPARE(reader.peekNextByte(), peeked); // looking does not move on
    if (peeked < 0) {
        QCOMPARE(reader.next(line), LineReader::Status::End);
    } else {
        QCOMPARE(reader.next(line), LineReader::Status::Line);
        QCOMPARE(line.toByteArray(), nextLine);
    }
}

void TestVemoFile::head_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FileHead>("head");
    QTest::newRow("Windows-1252") << QByteArray("Stats FOLDING@HOME \xE9\r\n") << FileHead::Plain;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                              "FOLDING@HOME\r\n")
                                << FileHead::Utf8Mark;
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE"
                                                  "F")
                                    << FileHead::Utf16;
    QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF") << FileHead::Utf16;
    QTest::newRow("UTF-16 LE") << QByteArray("F\0O\0L\0D\0", 8) << FileHead::Utf16;
    QTest::newRow("UTF-16 BE") << QByteArray("\0F\0O\0L\0D", 8) << FileHead::Utf16;
    QTest::newRow("a NUL or two") << QByteArray("FOLDING@HOME\0\0\r\n", 16) << FileHead::Plain;
    QTest::newRow("LF first") << QByteArray("FOLDING@HOME\n---\r\n") << FileHead::LfLineEnds;
    QTest::newRow("LF only") << QByteArray("FOLDING@HOME\n---\n") << FileHead::LfLineEnds;
    QTest::newRow("LF after the first CR")
        << QByteArray("FOLDING@HOME\r\na\nb\r\n") << FileHead::Plain;
    QTest::newRow("no line end yet") << QByteArray("FOLDING@HOME") << FileHead::Plain;
    QTest::newRow("empty") << QByteArray() << FileHead::Plain;
}

void TestVemoFile::head() {
    QFETCH(QByteArray, bytes);
    QFETCH(FileHead, head);
    QCOMPARE(inspectHead(bytes), head);
}

void TestVemoFile::wholeFileAsUtf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("ASCII only") << QByteArray("Bob\r\n") << false;
    QTest::newRow("two bytes") << QByteArray("Zo\xC3\xA9") << true;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\xA6\x9C") << true;
    QTest::newRow("Windows-1252") << QByteArray("Zo\xE9") << false;
    QTest::newRow("a sequence cut at the end") << QByteArray("Zo\xC3\xA9\xC3") << false;
    QTest::newRow("overlong") << QByteArray("\xC0\xAF\xC3\xA9") << false;
    QTest::newRow("a UTF-16 half") << QByteArray("\xED\xA0\x80\xC3\xA9") << false;
    // A character cut by the end of each piece the check reads.
    const int chunk = 256 * 1024;
    for (int before = 1; before <= 3; ++before)
        QTest::addRow("four bytes across two reads, %d before", before)
            << QByteArray(chunk - before, 'a') + "\xF0\x9F\xA6\x9C" + "b" << true;
    QTest::newRow("invalid in the second read")
        << QByteArray(chunk, 'a') + "\xC3\xA9" + QByteArray(chunk, 'b') + "\xE9" << false;
    QTest::newRow("a lead byte last in a read, then ASCII")
        << QByteArray(chunk - 1, 'a') + "\xC3" + "b" << false;
}

void TestVemoFile::wholeFileAsUtf8() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QVERIFY(buffer.seek(0));
    QCOMPARE(readsAsUtf8(buffer), utf8);
    QCOMPARE(buffer.pos(), qint64(0)); // ready to be read again
}

void TestVemoFile::pipeIsNotReadTwice() {
    // A pipe cannot be read twice: it is read as Windows-1252, unless it has the mark.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tube"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    std::thread writer([&path] {
        QFile fifo(path);
        if (fifo.open(QIODevice::WriteOnly))
            fifo.write("FOLDING@HOME\r\n---\r\n1\t2\tZo\xC3\xA9\t3\t4\r\nfin\r\n* d");
    });
    VemoListSource source(path);
    const test::ReadDay day = test::readDay(source);
    writer.join();
    QVERIFY2(day.accepted(), qPrintable(day.refusal.message()));
    QCOMPARE(source.encoding(), TextEncoding::Windows1252);
    QCOMPARE(day.rows.at(0).plieur, QStringLiteral("ZoÃ©"));
}

void TestVemoFile::marker_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("words around") << QByteArray(
                                         "Les stats FOLDING@HOME du jour\r\n---\r\n1\t2\tA\t3"
                                         "\t4\r\nfin\r\n* d\r\n")
                                  << true;
    QTest::newRow("marker alone") << QByteArray("FOLDING@HOME\r\n---\r\n1\t2\tA\t3\t4\r\n\r\n* d")
                                  << true;
    QTest::newRow("other case") << QByteArray("Folding@Home\r\n---\r\n1\t2\tA\t3\t4\r\n\r\n* d")
                                << false;
    QTest::newRow("only on line 2") << QByteArray("Stats\r\nFOLDING@HOME\r\n---\r\n1\t2\tA\t3\t4"
                                                  "\r\n\r\n* d")
                                    << false;
    QTest::newRow("cut by the line end")
        << QByteArray("Stats FOLDING@HO\r\nME\r\n---\r\n1\t2\tA\t3\t4\r\n\r\n* d") << false;
    QTest::newRow("empty line 1") << QByteArray(
                                         "\r\nFOLDING@HOME\r\n---\r\n1\t2\tA\t3\t4\r\n\r\n* d")
                                  << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("shorter than the marker") << QByteArray("FOLDING") << false;
}

void TestVemoFile::marker() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    const test::ReadDay result = test::readDayBytes(bytes, QStringLiteral("x.txt"));
    QCOMPARE(result.accepted(), accepted);
    if (!accepted) {
        QCOMPARE(result.refusal.reason, RefusalReason::NoMarker);
        QCOMPARE(result.refusal.message(), kNotAVemoFile);
    }
}

void TestVemoFile::dataLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isData");
    QTest::newRow("digit") << "5\t1\tA\t2\t3" << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("nine") << "9abc" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank first") << " 5\t1\tA\t2\t3" << false;
    QTest::newRow("TAB first") << "\t5" << false;
    QTest::newRow("plus") << "+5" << false;
    QTest::newRow("minus") << "-5" << false;
    QTest::newRow("letter") << "Total" << false;
    QTest::newRow("dashes") << "-----" << false;
    QTest::newRow("other digit") << QStringLiteral("٣") << false; // Arabic-Indic three
}

void TestVemoFile::dataLine() {
    QFETCH(QString, line);
    QFETCH(bool, isData);
    QCOMPARE(isDataLine(line), isData);
}

void TestVemoFile::split_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields"); // empty: fewer than four separators

    QTest::newRow("runs of TABs") << "7\t\t345\t\t\tBob\t1 234\t\t56"
                                  << QStringList{"7", "345", "Bob", "1 234", "56"};
    QTest::newRow("fifth field to the end")
        << "3\t9\tAnn Lee\t10\t20\textra" << QStringList{"3", "9", "Ann Lee", "10", "20\textra"};
    QTest::newRow("empty WU") << "4\t9\tAnn\t10\t" << QStringList{"4", "9", "Ann", "10", ""};
    QTest::newRow("blanks kept") << QStringLiteral("12 \t88\t Zoé\t5\t1")
                                 << QStringList{"12 ", "88", QStringLiteral(" Zoé"), "5", "1"};
    QTest::newRow("a run of 512 TABs")
        << "1" + QString(512, u'\t') + "2\t3\t4\t5" << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("a run in the fifth field")
        << "1\t2\t3\t4\t5\t\t\t6" << QStringList{"1", "2", "3", "4", "5\t6"};
    QTest::newRow("a run at the end")
        << "4\t9\tAnn\t10\t\t\t" << QStringList{"4", "9", "Ann", "10", ""};
    QTest::newRow("LF stays in the field") << "1\t2\tA\nB\t3\t4\n"
                                           << QStringList{"1", "2", "A\nB", "3", "4\n"};
    QTest::newRow("three separators") << "4\t9\tAnn\t10" << QStringList{};
    QTest::newRow("three after collapsing") << "4\t\t9\t\tAnn\t\t10" << QStringList{};
    QTest::newRow("no separator") << "12345" << QStringList{};
}

void TestVemoFile::split() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    const std::optional<QStringList> split = splitEntry(line);
    if (fields.isEmpty()) {
        QVERIFY(!split);
    } else {
        QVERIFY(split);
        QCOMPARE(*split, fields);
    }
}

void TestVemoFile::date_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("date");
    QTest::newRow("sign and blank") << "* 14/03/2024 06:00"
                                    << "14/03/2024 06:00";
    QTest::newRow("any two characters") << "Le14 mars"
                                        << "14 mars";
    QTest::newRow("two characters") << "ab"
                                    << "";
    QTest::newRow("one character") << "a"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("third is a blank") << "ab 14 mars"
                                      << " 14 mars";
    // A character outside the BMP is one character, not two halves.
    QTest::newRow("emoji second") << QString::fromUtf8(" \xF0\x9F\xA6\x9C"
                                                       "14 mars")
                                  << "14 mars";
    QTest::newRow("emoji third") << QString::fromUtf8("* \xF0\x9F\xA6\x9C mars")
                                 << QString::fromUtf8("\xF0\x9F\xA6\x9C mars");
}

void TestVemoFile::date() {
    QFETCH(QString, line);
    QFETCH(QString, date);
    QCOMPARE(dateFromLine(line), date);
}

void TestVemoFile::wholeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "345" << true << 345;
    QTest::newRow("blank after") << "12 " << true << 12;
    QTest::newRow("blanks around") << "  12  " << true << 12;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("negative") << "-7" << true << -7;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("above 32 bits") << "2147483648" << false << 0;
    QTest::newRow("below 32 bits") << "-2147483649" << false << 0;
    QTest::newRow("far above") << "99999999999999999999999" << false << 0;
    QTest::newRow("above 16 bits is fine") << "40000" << true << 40000;
    QTest::newRow("blank inside") << "1 234" << false << 0;
    QTest::newRow("letters") << "1x" << false << 0;
    QTest::newRow("decimal") << "1.5" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("TAB around") << "\t12" << false << 0;
}

void TestVemoFile::wholeNumber() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<qint32> number = readWholeNumber(text);
    QCOMPARE(number.has_value(), valid);
    if (valid)
        QCOMPARE(*number, value);
}

void TestVemoFile::wholeFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<RefusalReason>("reason");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("date");

    const RefusalReason none = RefusalReason::CannotOpen; // unused when accepted
    const QByteArray row = "1\t2\tA\t3\t4\r\n";
    QTest::newRow("accepted") << kHead + row + row + "Total\r\n* 14/03\r\nignored\r\n"
                              << true << none << qint64(0) << 2 << "14/03";
    QTest::newRow("lines before the separator")
        << QByteArray("FOLDING@HOME\r\nx\r\n\r\n-----\r\n") + row + "\r\n* d" << true << none
        << qint64(0) << 1 << "d";
    QTest::newRow("empty end line")
        << kHead + row + "\r\n* d" << true << none << qint64(0) << 1 << "d";
    QTest::newRow("date line without its end")
        << kHead + row + "fin\r\n..d" << true << none << qint64(0) << 1 << "d";
    QTest::newRow("empty date line") << kHead + row + "fin\r\n\r\n"
                                     << true << none << qint64(0) << 1 << "";
    QTest::newRow("blank before a number ends the list")
        << kHead + row + " 5\t1\tA\t2\t3\r\n* d" << true << none << qint64(0) << 1 << "d";
    QTest::newRow("nothing after the date is read")
        << kHead + row + "fin\r\n* d\r\n" + QByteArray(2 * kMaxLineBytes, 'x') << true << none
        << qint64(0) << 1 << "d";
    QTest::newRow("a line of 32,766 characters")
        << kHead + "1\t2\tA\t3\t" + QByteArray(32766 - 8, '9') + "\r\nfin\r\n* d" << true << none
        << qint64(0) << 1 << "d";
    QTest::newRow("a line of 1 MiB")
        << kHead + "1\t2\tA\t3\t" + QByteArray(kMaxLineBytes - 8, '9') + "\r\nfin\r\n* d" << true
        << none << qint64(0) << 1 << "d";
    QTest::newRow("more than 32,767 lines")
        << kHead + row.repeated(40000) + "fin\r\n* d" << true << none << qint64(0) << 40000 << "d";
    QTest::newRow("a name of 100 characters")
        << kHead + "1\t2\t" + QByteArray(100, 'n') + "\t3\t4\r\nfin\r\n* d" << true << none
        << qint64(0) << 1 << "d";

    QTest::newRow("no separator line") << QByteArray("FOLDING@HOME\r\nx\r\ny\r\n") << false
                                       << RefusalReason::NoSeparator << qint64(4) << 0 << "";
    QTest::newRow("LF line ends") << QByteArray("FOLDING@HOME\n---\n1\t2\tA\t3\t4\nfin\n* d\n")
                                  << false << RefusalReason::LfLineEnds << qint64(1) << 0 << "";
    QTest::newRow("ends after the separator")
        << kHead << false << RefusalReason::NoEndLine << qint64(3) << 0 << "";
    QTest::newRow("ends in the list")
        << kHead + row + row << false << RefusalReason::NoEndLine << qint64(5) << 0 << "";
    QTest::newRow("list ends on the last line without end")
        << kHead + "1\t2\tA\t3\t4" << false << RefusalReason::NoEndLine << qint64(4) << 0 << "";
    QTest::newRow("no date line") << kHead + row + "fin\r\n"
                                  << false << RefusalReason::NoDateLine << qint64(5) << 0 << "";
    QTest::newRow("fewer than four separators")
        << kHead + row + "2\t\t3\tB\t4\r\nfin\r\n* d" << false << RefusalReason::MissingSeparators
        << qint64(4) << 0 << "";
    QTest::newRow("pos not whole") << kHead + row + "2x\t3\tB\t4\t5\r\nfin\r\n* d" << false
                                   << RefusalReason::BadPos << qint64(4) << 0 << "";
    QTest::newRow("pos beyond 32 bits") << kHead + "4294967296\t3\tB\t4\t5\r\nfin\r\n* d" << false
                                        << RefusalReason::BadPos << qint64(3) << 0 << "";
    QTest::newRow("folding not whole") << kHead + "1\t3,5\tB\t4\t5\r\nfin\r\n* d" << false
                                       << RefusalReason::BadFolding << qint64(3) << 0 << "";
    QTest::newRow("folding beyond 32 bits")
        << kHead + "1\t-2147483649\tB\t4\t5\r\nfin\r\n* d" << false << RefusalReason::BadFolding
        << qint64(3) << 0 << "";
    QTest::newRow("a name of 101 characters")
        << kHead + "1\t2\t" + QByteArray(101, 'n') + "\t3\t4\r\nfin\r\n* d" << false
        << RefusalReason::NameTooLong << qint64(3) << 0 << "";
    QTest::newRow("a line longer than 1 MiB")
        << kHead + "1\t2\tA\t3\t" + QByteArray(kMaxLineBytes - 7, '9') + "\r\nfin\r\n* d" << false
        << RefusalReason::LineTooLong << qint64(3) << 0 << "";
    QTest::newRow("a long line without end") << kHead + QByteArray(kMaxLineBytes + 1, '9') << false
                                             << RefusalReason::LineTooLong << qint64(3) << 0 << "";
    QTest::newRow("empty list") << kHead + "Total : 0\r\n* d" << false << RefusalReason::EmptyList
                                << qint64(3) << 0 << "";
    QTest::newRow("separator on line 1")
        << QByteArray("--- FOLDING@HOME ---\r\n* 14/03\r\n1\t2\tA\t3\t4\r\n") << false
        << RefusalReason::EmptyList << qint64(1) << 0 << "";
    QTest::newRow("a list beginning with a letter is empty")
        << kHead + "x\t2\tA\t3\t4\r\n"
        << false << RefusalReason::EmptyList << qint64(3) << 0 << "";
}

void TestVemoFile::wholeFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(RefusalReason, reason);
    QFETCH(qint64, line);
    QFETCH(int, entries);
    QFETCH(QString, date);

    const test::ReadDay result = test::readDayBytes(bytes, QStringLiteral("jour.txt"));
    QCOMPARE(result.accepted(), accepted);
    if (accepted) {
        QCOMPARE(int(result.rows.size()), entries);
        QCOMPARE(result.date, date);
    } else {
        QCOMPARE(result.refusal.reason, reason);
        QCOMPARE(result.refusal.line, line);
    }
}

void TestVemoFile::entryTexts() {
    // The texts of the two numbers are read, not kept: the split table checks them.
    const test::ReadDay result = test::readDayBytes(
        kHead + "7\t\t345\t\t\tBob\t1 234\t\t56\r\n12 \t-88\t Zo\xE9\t5\t1\textra\r\n"
                "fin\r\n* d");
    QVERIFY(result.accepted());
    const std::vector<DayRow>& entries = result.rows;
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[0].pos, 7);
    QCOMPARE(entries[0].folding, 345);
    QCOMPARE(entries[0].plieur, QStringLiteral("Bob"));
    QCOMPARE(entries[0].points, QStringLiteral("1 234"));
    QCOMPARE(entries[0].wu, QStringLiteral("56"));
    QCOMPARE(entries[0].line, qint64(3));
    QCOMPARE(entries[1].pos, 12);
    QCOMPARE(entries[1].folding, -88);
    QCOMPARE(entries[1].plieur, QStringLiteral(" Zoé"));
    QCOMPARE(entries[1].wu, QStringLiteral("1\textra"));
    QCOMPARE(entries[1].line, qint64(4));
}

void TestVemoFile::encodings_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("Windows-1252") << "jour_court.txt";
    QTest::newRow("UTF-8 with BOM") << "jour_court_utf8.txt";
}

void TestVemoFile::encodings() {
    QFETCH(QString, file);
    const test::ReadDay result = test::readDayFile(test::dataFile(file));
    QVERIFY2(result.accepted(), qPrintable(result.refusal.message()));
    QStringList names;
    for (const DayRow& entry : result.rows)
        names << entry.plieur;
    QCOMPARE(names, (QStringList{QStringLiteral("Zoé"), "Bob", QStringLiteral("Élise_Müller"),
                                 "Inconnu", "Inconnu", "O'Neil"}));
    QCOMPARE(result.date, QStringLiteral("14/03/2024 06:00"));
    QCOMPARE(result.rows[3].wu, QStringLiteral("20\textra"));
}

void TestVemoFile::refusalMessages_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("bad pos") << kHead + "1a\t2\tA\t3\t4\r\nfin\r\n* d"
                             << QStringList{"« jour.txt »", "Ligne 3 :", "« 1a »",
                                            "pas un nombre entier", "n'a pas été modifiée"};
    QTest::newRow("missing separators") << kHead + "1\t2\tA\r\n"
                                        << QStringList{"« jour.txt »", "Ligne 3 :", "tabulations"};
    QTest::newRow("long name cut in the message")
        << kHead + "1\t2\t" + QByteArray(150, 'n') + "\t3\t4\r\nfin\r\n* d"
        << QStringList{"Ligne 3 :", "150 caractères", "100 au plus", QString(40, u'n') + "… »"};
    QTest::newRow("no date line") << kHead + "1\t2\tA\t3\t4\r\nfin"
                                  << QStringList{"Ligne 5 :", "date"};
}

void TestVemoFile::refusalMessages() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, parts);
    const test::ReadDay result = test::readDayBytes(bytes, QStringLiteral("jour.txt"));
    QVERIFY(!result.accepted());
    const QString message = result.refusal.message();
    for (const QString& part : parts)
        QVERIFY2(message.contains(part), qPrintable(message));
}

void TestVemoFile::fileThatCannotBeOpened() {
    const QString missing = test::dataFile(QStringLiteral("absent.txt"));
    test::ReadDay result = test::readDayFile(missing);
    QVERIFY(!result.accepted());
    QCOMPARE(result.refusal.reason, RefusalReason::CannotOpen);
    QVERIFY(result.refusal.message().contains(QStringLiteral("n'existe pas")));
    QVERIFY(result.refusal.message().contains(QDir::toNativeSeparators(missing)));

    result = test::readDayFile(test::dataFile(QString())); // the directory itself
    QVERIFY(!result.accepted());
    QCOMPARE(result.refusal.reason, RefusalReason::CannotOpen);
}

QTEST_GUILESS_MAIN(TestVemoFile)
#include "test_vemo_file.moc"
