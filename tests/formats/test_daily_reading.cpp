// Reading the daily file, each case from the bytes it starts from to what the database holds
// after the import: the exact rows stored, or the refusal with its line and its message and
// every table as it was.
#include "formats/day_source_factory.h"
#include "formats/refusal_text.h"
#include "formats/vemo_list_source.h"
#include "import/import_run.h"
#include "support/import_fixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;

Q_DECLARE_METATYPE(RefusalReason)

namespace {

const QByteArray kHead = "FOLDING@HOME\r\n---\r\n";
const QByteArray kMark = "\xEF\xBB\xBF";

QByteArray utf16(const QString& text, bool littleEndian, bool mark) {
    QByteArray bytes;
    if (mark)
        bytes += littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes += littleEndian ? QByteArray{&low, 1} + QByteArray{&high, 1}
                              : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

QString refusalText(int line, const QString& reason) {
    return QStringLiteral("Le fichier « jour.txt » n'a pas été importé.\nLigne %1 : %2.\n"
                          "La base de données n'a pas été modifiée.")
        .arg(line)
        .arg(reason);
}

} // namespace

class TestDailyReading : public QObject {
    Q_OBJECT
private slots:
    void import_data();
    void import();
    void refusalReasonStandsAlone_data();
    void refusalReasonStandsAlone();
};

void TestDailyReading::import_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Accepted: today's ranking and date as stored. Refused: reason, line and message.
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("date");
    QTest::addColumn<RefusalReason>("reason");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("message");

    const RefusalReason none = RefusalReason::CannotOpen; // unused when accepted
    const QByteArray bob = "1\t2\tBob\t3\t4\r\n";
    const QByteArray ann = "2\t3\tAnn\t5\t6\r\n";
    const QByteArray zoe = "3\t4\tZo\xE9\t7\t8\r\n";
    const QByteArray end = "fin\r\n* 14/03/2024\r\n";
    const QString twoRows = QStringLiteral("1|Bob|2|3|4|7|\n2|Ann|3|5|6|???|");

    // ---- How the characters are written
    QTest::newRow("UTF-8 without its mark")
        << QStringLiteral("FOLDING@HOME\r\n---\r\n1\t2\tZoé\t3\t4\r\n2\t3\tHélène 🦜\t5\t6\r\n"
                          "fin\r\n* 14 février")
               .toUtf8()
        << QStringLiteral("1|Zoé|2|3|4|42|\n2|Hélène 🦜|3|5|6|???|") << "14 février" << none
        << qint64(0) << "";
    QTest::newRow("Windows-1252 with a few bytes that would read as UTF-8")
        << kHead + "1\t2\tH\xC3\xA9l\xE8ne\t3\t4\r\n" + end
        << QStringLiteral("1|HÃ©lène|2|3|4|???|") << "14/03/2024" << none << qint64(0) << "";
    QTest::newRow("not UTF-8 after the date line: the whole file is Windows-1252")
        << kHead + "1\t2\tH\xC3\xA9l\xC3\xA8ne\t3\t4\r\n" + end + "\xE9t\xE9\r\n"
        << QStringLiteral("1|HÃ©lÃ¨ne|2|3|4|???|") << "14/03/2024" << none << qint64(0) << "";
    QTest::newRow("UTF-8 mark, invalid byte in a name")
        << kMark + kHead + bob + "2\t3\tH\xE9l\xE8ne\t5\t6\r\n" + end << ""
        << "" << RefusalReason::InvalidUtf8 << qint64(4)
        << refusalText(4, "le fichier commence par la marque de l'UTF-8, mais cette ligne n'est "
                          "pas écrite en UTF-8 valide");
    QTest::newRow("UTF-8 mark, invalid byte before the separator")
        << kMark + "FOLDING@HOME\r\n\xC9quipe\r\n---\r\n" + bob + end << ""
        << "" << RefusalReason::InvalidUtf8 << qint64(2)
        << refusalText(2, "le fichier commence par la marque de l'UTF-8, mais cette ligne n'est "
                          "pas écrite en UTF-8 valide");
    QTest::newRow("UTF-8 mark, a UTF-16 half written in UTF-8 in the date line")
        << kMark + kHead + bob + "fin\r\n* \xED\xA0\x80\r\n"
        << ""
        << "" << RefusalReason::InvalidUtf8 << qint64(5)
        << refusalText(5, "le fichier commence par la marque de l'UTF-8, mais cette ligne n'est "
                          "pas écrite en UTF-8 valide");
    const QString list = QStringLiteral("FOLDING@HOME\r\n---\r\n1\t2\tBob\t3\t4\r\nfin\r\n* d\r\n");
    const QString utf16Refusal =
        refusalText(1, "le fichier est écrit en UTF-16 ; enregistrez-le en ANSI (Windows-1252) "
                       "ou en UTF-8");
    QTest::newRow("UTF-16 little-endian with its mark")
        << utf16(list, true, true) << ""
        << "" << RefusalReason::Utf16 << qint64(1) << utf16Refusal;
    QTest::newRow("UTF-16 big-endian with its mark")
        << utf16(list, false, true) << ""
        << "" << RefusalReason::Utf16 << qint64(1) << utf16Refusal;
    QTest::newRow("UTF-16 little-endian without a mark")
        << utf16(list, true, false) << ""
        << "" << RefusalReason::Utf16 << qint64(1) << utf16Refusal;
    QTest::newRow("UTF-16 big-endian without a mark")
        << utf16(list, false, false) << ""
        << "" << RefusalReason::Utf16 << qint64(1) << utf16Refusal;

    // ---- Line ends
    const QString lfRefusal =
        refusalText(1, "les lignes du fichier finissent par un saut de ligne seul (LF), alors "
                       "qu'un fichier Vemo les finit par CR LF");
    QTest::newRow("LF line ends") << QByteArray("FOLDING@HOME\n---\n1\t2\tBob\t3\t4\nfin\n* d\n")
                                  << ""
                                  << "" << RefusalReason::LfLineEnds << qint64(1) << lfRefusal;
    QTest::newRow("LF line ends after the UTF-8 mark")
        << kMark + "FOLDING@HOME\n---\n1\t2\tBob\t3\t4\nfin\n* d\n"
        << ""
        << "" << RefusalReason::LfLineEnds << qint64(1) << lfRefusal;
    QTest::newRow("a lone LF between two members")
        << kHead + "1\t2\tBob\t3\t4\n2\t3\tAnn\t5\t6\r\n" + end << ""
        << "" << RefusalReason::LfInWu << qint64(3)
        << refusalText(3, "le champ WU contient un saut de ligne seul (LF) : la ligne suivante "
                          "de la liste y est sans doute collée");
    QTest::newRow("a LF ending a WU")
        << kHead + bob + "2\t3\tAnn\t5\t6\n\r\n" + end << ""
        << "" << RefusalReason::LfInWu << qint64(4)
        << refusalText(4, "le champ WU contient un saut de ligne seul (LF) : la ligne suivante "
                          "de la liste y est sans doute collée");

    // ---- A list cut short
    const QString tabInDate =
        "la ligne de la date contient une tabulation, comme une ligne de la liste : la ligne 4 "
        "(vide, ou qui ne commence pas par un chiffre) coupe sans doute la liste";
    QTest::newRow("a blank line in the middle of the list")
        << kHead + bob + "\r\n" + ann + zoe + end << ""
        << "" << RefusalReason::DateLineHoldsTab << qint64(5) << refusalText(5, tabInDate);
    QTest::newRow("a line beginning with a blank in the middle of the list")
        << kHead + bob + " 2\t3\tAnn\t5\t6\r\n" + zoe + end << ""
        << "" << RefusalReason::DateLineHoldsTab << qint64(5) << refusalText(5, tabInDate);
    QTest::newRow("a date line holding a TAB")
        << kHead + bob + "fin\r\n* 14/03/2024\t06:00\r\n"
        << ""
        << "" << RefusalReason::DateLineHoldsTab << qint64(5) << refusalText(5, tabInDate);
    QTest::newRow("the list going on after the date line")
        << kHead + bob + "\r\nPage 2\r\n" + ann + end << ""
        << "" << RefusalReason::ListGoesOnAfterDate << qint64(6)
        << refusalText(6, "la liste reprend après la ligne de la date : la ligne 4 (vide, ou qui "
                          "ne commence pas par un chiffre) la coupe sans doute");
    QTest::newRow("a line after the date that begins with a digit but is no member's")
        << kHead + bob + ann + end + "2 membres\r\n"
        << twoRows << "14/03/2024" << none << qint64(0) << "";
    QTest::newRow("a blank line ending the list before the date")
        << kHead + bob + ann + "\r\n* 14/03/2024" << twoRows << "14/03/2024" << none << qint64(0)
        << "";

    // ---- NUL characters
    const QString nul = "la ligne contient un caractère nul (code 0)";
    QTest::newRow("a NUL in a name")
        << kHead + bob + QByteArray("2\t3\tA\0nn\t5\t6\r\n", 14) + end << ""
        << "" << RefusalReason::NulCharacter << qint64(4) << refusalText(4, nul);
    QTest::newRow("a NUL in a WU")
        << kHead + QByteArray("1\t2\tBob\t3\t4\0\r\n", 13) + end << ""
        << "" << RefusalReason::NulCharacter << qint64(3) << refusalText(3, nul);
    QTest::newRow("a NUL before the separator is no fault")
        << QByteArray("FOLDING@HOME\r\nx\0y\r\n---\r\n", 23) + bob + ann + end << twoRows
        << "14/03/2024" << none << qint64(0) << "";

    // ---- Found late: everything written before it goes back
    QByteArray many = kHead;
    for (int i = 1; i <= 5000; ++i)
        many += QByteArray::number(i) + "\t2\tBob\t3\t4\r\n";
    QTest::newRow("a fault after 5,000 rows")
        << many + "5001\t2\tBob\t3\r\n" + end << ""
        << "" << RefusalReason::MissingSeparators << qint64(5003)
        << refusalText(5003, "il manque des tabulations : une ligne de la liste a cinq champs "
                             "(position, folding, plieur, points, WU)");
}

void TestDailyReading::import() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, today);
    QFETCH(QString, date);
    QFETCH(RefusalReason, reason);
    QFETCH(qint64, line);
    QFETCH(QString, message);
    test::TempDatabase tmp;
    test::seedDay(tmp);
    const QString before = test::dumpAll(tmp);
    const QStringList schema = test::schemaOf(tmp);

    VemoListSource source(bytes, QStringLiteral("jour.txt"));
    const ImportResult result = runImport(tmp.db(), source, RankingOrder::ByPos);

    if (!message.isEmpty()) {
        QVERIFY(result.refused);
        QCOMPARE(source.refusal().reason, reason);
        QCOMPARE(source.refusalLine(), line);
        QCOMPARE(source.refusalMessage(), message);
        QCOMPARE(test::dumpAll(tmp), before);
        QCOMPARE(test::schemaOf(tmp), schema);
        return;
    }
    QVERIFY2(!result.refused, qPrintable(source.refusalMessage()));
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), today);
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), date);
}

void TestDailyReading::refusalReasonStandsAlone_data() {
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<bool>("teamGiven");
    QTest::addColumn<QString>("part"); // in the reason

    const QByteArray summaryHead = "Tue Dec 22 04:49:48 GMT 2026\nname\tscore\twu\tteam\n";
    QTest::newRow("not a Vemo list") << QByteArray("bonjour\r\n") << true << "mention";
    QTest::newRow("no such file") << QByteArray() << true << "n'existe pas";
    QTest::newRow("a list cut short") << kHead + "1\t2\tBob\r\n" << true << "Ligne 3 :";
    QTest::newRow("a summary, no team given") << summaryHead + "a\t9\t1\t51234\n"
                                              << false << "--equipe N.";
    QTest::newRow("a summary without the team") << summaryHead + "a\t9\t1\t7\n"
                                                << true << "aucune ligne de l'équipe 51234";
    QTest::newRow("compressed, not a summary")
        << QByteArray("BZh91AY&SY\0\0\0") << true << "compressé";
}

void TestDailyReading::refusalReasonStandsAlone() {
    // The reason names this file alone (a directory import lists it among days it keeps);
    // the window's message adds, once, that the base was left as it was.
    QFETCH(QByteArray, bytes);
    QFETCH(bool, teamGiven);
    QFETCH(QString, part);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jour.txt"));
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const auto source =
        openDaySource(path, teamGiven ? std::optional<quint32>(51234) : std::nullopt);
    DayRow row;
    while (source->next(row)) {
    }
    QVERIFY(source->refused());
    const QString reason = source->refusalReason();
    QVERIFY2(reason.contains(part), qPrintable(reason));
    QVERIFY2(reason.contains(QDir::toNativeSeparators(path)), qPrintable(reason));
    QVERIFY2(!reason.contains(QStringLiteral("base de données")), qPrintable(reason));
    if (source->refusalMessage() != kNotAVemoFile)
        QCOMPARE(source->refusalMessage(), withBaseUnchanged(reason));
    QCOMPARE(withBaseUnchanged(reason).count(QStringLiteral("n'a pas été modifiée")), 1);
}

QTEST_GUILESS_MAIN(TestDailyReading)
#include "test_daily_reading.moc"
