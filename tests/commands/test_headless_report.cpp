// vemo --rapport, --json, --graphique and --signature run as processes on the forty-day history:
// the report's exact texts (the golden files of the report's own test), the format from the
// extension or --format, the pictures drawn with no display at all, the JSON read back against
// --tableau, the exit statuses and the targets refused as --tableau refuses them.
#include "store/settings_store.h"
#include "support/history_fixture.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <cmath>

using namespace vemo;
using test::Run;
using test::runVemo;

namespace {

// A path that can't be opened reads as empty bytes, the same as an empty file. The
// before-and-after comparisons in refusedTargets lean on this: the directory row reads as empty
// both times instead of failing.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The name is relative to report/ in the test data. The bytes come back untouched, so a comparison
// with them also covers the encoding and the line ends.
QByteArray golden(const QString& name) {
    return readAll(test::dataFile(QStringLiteral("report/") + name));
}

// The program with neither a display nor a platform named: the picture commands must find
// their way alone.
Run runWithoutDisplay(const QStringList& args) {
    QProcess process;
    // Starts from the environment the other runs get, then takes names out of it. The loop must
    // come before setProcessEnvironment(), which hands the process its own copy: a name removed
    // later would still reach the program.
    QProcessEnvironment env = test::programEnvironment();
    // As a scheduled task runs it: no display, no runtime directory, no logging rules.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "QT_LOGGING_RULES"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VEMO_EXECUTABLE), args);
    return test::finishVemo(process);
}

// How many colours an image has, up to a few.
int colourCount(const QImage& image) {
    // Looks at one pixel in three both ways and stops at ten colours, so a large chart costs
    // little. Both loops test the size: the inner one ends the row, the outer one the image. The
    // result lies between 0 (a null image) and 10; callers ask for more than 3, so the cap never
    // decides a test.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 10; y += 3) {
        for (int x = 0; x < image.width() && colours.size() < 10; x += 3)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

} // namespace

// The tests share one base, filled once and from then on opened by the program alone. Tests that
// need an empty base, or whose failure could overwrite the base, make their own TempDatabase
// instead. Each function with a _data partner runs once per row of it.
class TestHeadlessReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void pageWithChart();
    void pictures_data();
    void pictures();
    void bannerColours();
    void jsonAgainstTable();
    void exitStatus_data();
    void exitStatus();
    void refusedTargets_data();
    void refusedTargets();
    void usageErrors_data();
    void usageErrors();

private:
    // Targets land beside the base, in a directory that lasts for the whole class. A name used by
    // two rows therefore finds the earlier row's file still there, see formats().
    QString file(const QString& name) const { return QDir(m_tmp.dir()).filePath(name); }
    // Builds a new list at each call, so callers may append to it with << without changing what
    // the next test gets.
    QStringList base() const { return {QStringLiteral("--db"), m_tmp.path()}; }

    // Closed at the end of initTestCase(), yet kept as a member: its path() and dir() are what the
    // later tests hand to the program.
    test::TempDatabase m_tmp;
};

void TestHeadlessReport::initTestCase() {
    // The order counts: history and team number go in while the connection is open, and close()
    // comes before the first process opens the same file. The number 51234 comes back as "equipe"
    // in jsonAgainstTable().
    fixture::writeHistory(m_tmp.db());
    writeTeamNumber(m_tmp.db(), 51234);
    m_tmp.close();
}

void TestHeadlessReport::formats_data() {
    // The target's extension picks the format unless --format is given. The golden file named in a
    // row shows which of the two won.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("goldenFile");
    QTest::newRow(".bbcode") << QStringList{} << "r.bbcode"
                             << "jour.bbcode";
    // Same target as the row above, another golden file: the option changes how tables are
    // written, not the format.
    QTest::newRow(".bbcode, [table]") << QStringList{"--tableaux-bbcode"} << "r.bbcode"
                                      << "jour.tableaux.bbcode";
    QTest::newRow(".md") << QStringList{} << "r.md"
                         << "jour.md";
    QTest::newRow(".txt") << QStringList{} << "r.txt"
                          << "jour.txt";
    // The name says text and the option says bbcode; the bbcode golden file is expected. The
    // "--format texte" row checks the same with a .html name.
    QTest::newRow("--format over the extension") << QStringList{"--format", "bbcode"} << "r.txt"
                                                 << "jour.bbcode";
    // "forum" has no extension at all, so the format can come from the option alone.
    QTest::newRow("--format markdown") << QStringList{"--format", "markdown"} << "forum"
                                       << "jour.md";
    QTest::newRow("--format texte") << QStringList{"--format", "texte"} << "r.html"
                                    << "jour.txt";
}

void TestHeadlessReport::formats() {
    QFETCH(QStringList, args);
    QFETCH(QString, target);
    QFETCH(QString, goldenFile);
    const QString path = file(target);
    // r.bbcode and r.txt each serve two rows. Without the removal, a run that wrote nothing would
    // leave the previous row's report to be compared as if it were its own.
    QFile::remove(path);
    // Appending a list with << adds its elements one by one, so the row's options follow the
    // target on the command line. An empty list adds nothing.
    const Run run = runVemo(base() << QStringLiteral("--rapport") << path << args);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // The whole output is compared, so one more line, or the path spelled otherwise than it was
    // given, fails the row.
    QCOMPARE(run.out,
             QStringLiteral("Rapport du jour du 09/04/2024\nFichier écrit : %1\n").arg(path));
    QCOMPARE(readAll(path), golden(goldenFile));
}

void TestHeadlessReport::pageWithChart() {
    // The page is the golden one with the chart drawn into it, inline: nothing to fetch.
    const QString path = file(QStringLiteral("r.html"));
    const Run run = runWithoutDisplay(base() << QStringLiteral("--rapport") << path);
    QCOMPARE(run.exitCode, 0);
    const QString page = QString::fromUtf8(readAll(path));
    // Matches the heading and the image line together, with both line ends, so that cutting the
    // match out leaves no blank line behind. The single group captures the base64 text without its
    // "data:" prefix.
    static const QRegularExpression kChart(
        QStringLiteral("<h2[^>]*>Points gagnés par jour</h2>\n<img alt=\"[^\"]*\" style=\"[^\"]*\" "
                       "src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\">\n"));
    const QRegularExpressionMatch match = kChart.match(page);
    // On failure the last 300 characters of the page are shown, since the whole page would drown
    // the log.
    QVERIFY2(match.hasMatch(), qPrintable(page.right(300)));
    // fromBase64() gives back the PNG's bytes and the format is named, so data of another image
    // type yields a null image and fails the size check.
    const QImage chart =
        QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
    QCOMPARE(chart.size(), QSize(1200, 600));
    // The positions of the match count QString characters, not bytes, so the cut is made on the
    // string before it goes back to UTF-8. What is left must be the golden page to the byte: the
    // chart is the one difference allowed.
    QString withoutChart = page;
    withoutChart.remove(match.capturedStart(), match.capturedLength());
    QCOMPARE(withoutChart.toUtf8(), golden(QStringLiteral("jour.html")));
    QVERIFY(!page.contains(QStringLiteral("<script")));
    QVERIFY(!page.contains(QStringLiteral("http")));
}

void TestHeadlessReport::pictures_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("said");
    QTest::newRow("chart") << QStringList{"--graphique", "g.png"} << QSize(1200, 600)
                           << "Graphique des points gagnés par jour du 09/04/2024";
    // Fewer days change neither the picture's size nor the first line printed: both expectations
    // repeat the row above.
    QTest::newRow("chart, 7 days")
        << QStringList{"--graphique", "g7.png", "--jours", "7"} << QSize(1200, 600)
        << "Graphique des points gagnés par jour du 09/04/2024";
    QTest::newRow("signature") << QStringList{"--signature", "s.png"} << QSize(468, 60)
                               << "Bannière de signature du 09/04/2024";
}

void TestHeadlessReport::pictures() {
    QFETCH(QStringList, args);
    QFETCH(QSize, size);
    QFETCH(QString, said);
    // The second argument of a row must be the target: it is a bare file name there and gets its
    // directory here. QFETCH copies the value, so the row itself keeps the bare name.
    args[1] = file(args[1]);
    const Run run = runWithoutDisplay(base() + args);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(said), qPrintable(run.out + run.err));
    // Only the program's own French lines: the toolkit's remarks would fill a task's mail.
    QCOMPARE(run.err, QString());
    const QImage image(args[1], "PNG");
    QCOMPARE(image.size(), size);
    QVERIFY(colourCount(image) > 3); // drawn on, not a blank image
}

void TestHeadlessReport::bannerColours() {
    // Of the three colours the first is found again as the background and the third as the accent.
    // The second is written without its #, so both spellings are tried in one run.
    const QString path = file(QStringLiteral("couleurs.png"));
    const Run run = runWithoutDisplay(base() << QStringLiteral("--signature") << path
                                             << QStringLiteral("--couleurs")
                                             << QStringLiteral("#102030,ffffff,#e00000"));
    QCOMPARE(run.exitCode, 0);
    const QImage image(path, "PNG");
    QCOMPARE(image.size(), QSize(468, 60));
    // On a banner of 468 by 60, the point (2, 30) is at the left edge, half way down, and (466,
    // 58) is one pixel in from the bottom right corner. Both must stay clear of the texts for the
    // exact comparison to hold. QColor ignores the alpha of a QRgb, so the red, green and blue
    // parts decide.
    QCOMPARE(QColor(image.pixel(2, 30)), QColor(0xe0, 0x00, 0x00));   // the accent's bar
    QCOMPARE(QColor(image.pixel(466, 58)), QColor(0x10, 0x20, 0x30)); // the background
    QVERIFY(colourCount(image) > 3);                                  // the texts
}

// Two runs over the same base, one to JSON and one to CSV, then a walk through both member by
// member. The table's bytes have their own test, so it serves as the reference for the feed.
void TestHeadlessReport::jsonAgainstTable() {
    const QString json = file(QStringLiteral("membres.json"));
    const QString csv = file(QStringLiteral("tableau.csv"));
    QCOMPARE(runVemo(base() << QStringLiteral("--json") << json).exitCode, 0);
    QCOMPARE(runVemo(base() << QStringLiteral("--tableau") << csv).exitCode, 0);

    QJsonParseError error;
    const QJsonObject feed = QJsonDocument::fromJson(readAll(json), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // keys() returns the names in alphabetical order, whatever their order in the file, so a new
    // key must be put at its sorted place in this list.
    QCOMPARE(feed.keys(),
             (QStringList{"actifs_50j", "actifs_7j", "date", "equipe", "gain_24h", "membres", "nom",
                          "nouveaux_30j", "points", "ppd_7j", "rang", "source_points"}));
    QCOMPARE(feed.value(QStringLiteral("equipe")).toInteger(), 51234);
    QCOMPARE(feed.value(QStringLiteral("date")).toString(), QStringLiteral("2024-04-09"));
    // No team summary of the day: the members' own figures, said so.
    QCOMPARE(feed.value(QStringLiteral("points")).toInteger(), 6559500);
    QCOMPARE(feed.value(QStringLiteral("source_points")).toString(),
             QStringLiteral("total des membres"));
    QCOMPARE(feed.value(QStringLiteral("gain_24h")).toInteger(), 5100);
    // An absent key would give an undefined value, for which isNull() is false: the key has to be
    // present and hold null.
    QVERIFY(feed.value(QStringLiteral("rang")).isNull());
    const QJsonArray members = feed.value(QStringLiteral("membres")).toArray();

    // mid(3) drops the three bytes of the UTF-8 mark. Splitting at \n leaves an empty piece after
    // the last line, which removeAll() takes out, and a \r at each line's end, which trimmed()
    // removes in the loop.
    QList<QByteArray> rows = readAll(csv).mid(3).split('\n');
    rows.removeAll(QByteArray());
    QCOMPARE(members.size(), rows.size()); // the header rows, then one row a member
    // An empty cell stands for an unknown figure and becomes JSON null, not 0, as the feed must
    // write it.
    const auto number = [](const QByteArray& cell) {
        return cell.isEmpty() ? QJsonValue() : QJsonValue(cell.toLongLong());
    };
    // Starts at 1 because row 0 is the header on both sides. Row i is compared with member i, so
    // the two files must also agree on the order. The plain split at ; keeps empty cells, hence
    // the fixed indices, and holds for names the CSV has no need to quote.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        // Rang;Plieur;QV-ref;Points;Gain 24 h;Gain 7 j;...
        const QList<QByteArray> cells = rows[i].trimmed().split(';');
        const QJsonArray member = members[i].toArray();
        // name, id, rank, score, wus, team_rank, qv_ref, gain_24h, gain_7d, ppd_7d
        QCOMPARE(member.size(), 10);
        QCOMPARE(member[0].toString(), QString::fromUtf8(cells[1]));
        QCOMPARE(member[1], QJsonValue()); // the donor's number: never in a daily file
        QCOMPARE(member[2], QJsonValue()); // the rank among all donors: not a summary's day
        // Index 4, the wus, is passed over: the table has no column for it.
        QCOMPARE(member[3], number(cells[3]));
        QCOMPARE(member[5], number(cells[0]));
        bool isNumber = false;
        const qlonglong ref = cells[2].toLongLong(&isNumber);
        QCOMPARE(member[6], isNumber ? QJsonValue(ref) : QJsonValue());
        QCOMPARE(member[7], number(cells[4]));
        QCOMPARE(member[8], number(cells[5]));
        // The window's PPD, one figure: 7-day gains over the 8 calendar days from 1 April to
        // 9 April.
        QCOMPARE(member[9], number(cells[10]));
        // Rounds to the nearest whole, halves upwards: a gain of 100 gives 12.5 and so 13, one of
        // -100 gives -12.5 and so -12. A member without a 7-day gain has nothing to divide.
        if (!cells[5].isEmpty())
            QCOMPARE(member[9].toInteger(), qint64(std::floor(cells[5].toDouble() / 8 + 0.5)));
    }
}

void TestHeadlessReport::exitStatus_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // on the error stream
    QTest::addColumn<bool>("written");
    // Twelve rows: each command meets the three set-ups. The status tells them apart: 3 for an
    // empty history, 2 for a base that can't be opened, 1 for a target that can't be written.
    for (const char* command : {"--rapport", "--json", "--graphique", "--signature"}) {
        // Wrapped in QByteArray to compare the text; == on two char pointers would compare
        // addresses. With an empty history the report and the JSON are still written, the pictures
        // are not.
        const bool picture =
            QByteArray(command) == "--graphique" || QByteArray(command) == "--signature";
        QTest::addRow("empty history %s", command)
            << "empty" << command << 3 << "L'historique est vide" << !picture;
        QTest::addRow("no database %s", command)
            << "no database" << command << 2 << "Impossible d'ouvrir la base de données" << false;
        QTest::addRow("no directory %s", command)
            << "unwritable" << command << 1 << "Impossible d'écrire le fichier" << false;
    }
}

void TestHeadlessReport::exitStatus() {
    QFETCH(QString, setUp);
    QFETCH(QString, command);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, written);
    test::TempDatabase tmp;
    QString dbPath = tmp.path();
    QString target = QDir(tmp.dir()).filePath(QStringLiteral("sortie.txt"));
    // Switches to the shared base, which has a history: on the empty one the run would end with 3
    // before the target mattered. The target's parent directory is never made.
    if (setUp == QLatin1String("unwritable")) {
        tmp.close();
        dbPath = m_tmp.path();
        target = QDir(tmp.dir()).filePath(QStringLiteral("pas de dossier/sortie.txt"));
    }
    if (setUp == QLatin1String("no database"))
        dbPath = QDir(tmp.dir()).filePath(QStringLiteral("absent.mdb"));
    tmp.close();
    const QByteArray baseBefore = readAll(tmp.path());
    const Run run = runWithoutDisplay({QStringLiteral("--db"), dbPath, command, target});
    QCOMPARE(run.exitCode, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(QFile::exists(target), written);
    // The .txt target selects the text format, hence a title and its underline and nothing after
    // them.
    if (written && command == QLatin1String("--rapport"))
        QCOMPARE(readAll(target), QByteArray("Équipe — historique vide\n"
                                             "========================\n"));
    // With no day to describe the figures are null and "nom" is empty, but "membres" keeps its
    // header row, so a reader can rely on row 0 being there. This text also fixes the order of the
    // keys, which keys() can't show.
    if (written && command == QLatin1String("--json"))
        QCOMPARE(
            readAll(target),
            QByteArray("{\"equipe\": null, \"nom\": \"\", \"date\": null, \"points\": null, "
                       "\"source_points\": null, \"gain_24h\": null, \"ppd_7j\": null, "
                       "\"rang\": null, \"actifs_7j\": null, \"actifs_50j\": null, "
                       "\"nouveaux_30j\": null, \"membres\": [[\"name\",\"id\",\"rank\",\"score\","
                       "\"wus\",\"team_rank\",\"qv_ref\",\"gain_24h\",\"gain_7d\","
                       "\"ppd_7d\"]]}\n"));
    QCOMPARE(readAll(tmp.path()), baseBefore); // read only
}

void TestHeadlessReport::refusedTargets_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("why");
    const QString isBase =
        QStringLiteral("Ce fichier est la base de données ouverte : rien n'y est écrit.");
    // BASE is replaced by the path of the test's own base, known only once refusedTargets() has
    // made it.
    for (const char* command : {"--rapport", "--json", "--graphique", "--signature"}) {
        QTest::addRow("the base %s", command) << command << "BASE" << isBase;
        QTest::addRow("the journal %s", command)
            << command << "BASE-journal"
            << "Ce fichier est le journal de la base de données ouverte : rien n'y est écrit.";
        QTest::addRow("a directory %s", command) << command << "dossier.txt"
                                                 << "C'est un dossier, pas un fichier.";
    }
}

void TestHeadlessReport::refusedTargets() {
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(QString, why);
    // A base of its own for each row: a run that failed to refuse would overwrite it, and m_tmp
    // still serves other tests.
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    tmp.close();
    const QDir dir(tmp.dir());
    QVERIFY(dir.mkpath(QStringLiteral("dossier.txt")));
    // mid(4) cuts off the word BASE and keeps the suffix: "BASE-journal" becomes the base's path
    // followed by "-journal", and "BASE" the path alone.
    QString path = target.startsWith(QLatin1String("BASE")) ? tmp.path() + target.mid(4)
                                                            : dir.absoluteFilePath(target);
    // Makes an empty journal, so that the run meets a file that exists. It is closed at the end of
    // the block, before the program starts.
    if (target == QLatin1String("BASE-journal")) {
        QFile journal(path);
        QVERIFY(journal.open(QIODevice::WriteOnly));
    }
    const QByteArray before = readAll(path);
    const QByteArray baseBefore = readAll(tmp.path());
    QStringList args{QStringLiteral("--db"), tmp.path(), command, path};
    // The base's name has no extension the report knows. Without --format the run could end as a
    // usage error, status 64, and never reach the refusal under test.
    if (command == QLatin1String("--rapport"))
        args << QStringLiteral("--format") << QStringLiteral("texte");
    const Run run = runWithoutDisplay(args);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(why), qPrintable(run.err));
    QCOMPARE(readAll(path), before);
    QCOMPARE(readAll(tmp.path()), baseBefore);
}

void TestHeadlessReport::usageErrors_data() {
    // The message is the start of the error stream, not the whole of it. Several rows give a valid
    // value and lack only the command it belongs to, so the message must name that command.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown extension")
        << QStringList{"--rapport", "r.doc"} << "Format du rapport « r.doc » inconnu";
    QTest::newRow("unknown format")
        << QStringList{"--rapport", "r.txt", "--format", "pdf"} << "Format « pdf » inconnu";
    QTest::newRow("--format alone")
        << QStringList{"--format", "html"} << "--format va avec --rapport.";
    QTest::newRow("[table] in Markdown") << QStringList{"--rapport", "r.md", "--tableaux-bbcode"}
                                         << "--tableaux-bbcode va avec le format bbcode.";
    QTest::newRow("--jours 0") << QStringList{"--graphique", "g.png", "--jours", "0"}
                               << "Nombre de jours « 0 » non valable";
    QTest::newRow("--jours alone") << QStringList{"--jours", "3"} << "--jours va avec --graphique.";
    // Two colours where bannerColours() passes three; the message quotes the argument whole.
    QTest::newRow("two colours") << QStringList{"--signature", "s.png", "--couleurs",
                                                "#000000,#fff"}
                                 << "Couleurs « #000000,#fff » non valables";
    QTest::newRow("--couleurs alone")
        << QStringList{"--couleurs", "000000,ffffff,ff0000"} << "--couleurs va avec --signature.";
    QTest::newRow("two commands") << QStringList{"--rapport", "r.txt", "--json", "m.json"}
                                  << "--rapport et --json ne vont pas ensemble.";
}

void TestHeadlessReport::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // The program runs inside this empty directory, and the rows' targets are relative names. Any
    // file it wrote by them would land here and fail the last check.
    QTemporaryDir dir;
    const Run run = test::runProgramIn(QStringLiteral(VEMO_EXECUTABLE), base() + args, dir.path());
    // Keeps a wrong command line apart from the 1, 2 and 3 of exitStatus_data().
    QCOMPARE(run.exitCode, 64);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QVERIFY(QDir(dir.path()).isEmpty()); // nothing written
}

// A main without a GUI application, so the test itself needs no display either; QImage and QColor
// work without one.
QTEST_GUILESS_MAIN(TestHeadlessReport)
#include "test_headless_report.moc"
