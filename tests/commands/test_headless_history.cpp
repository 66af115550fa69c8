// vemo --historique run as a process on a directory of daily files: their order, the days
// they give, the files refused beside the others, a day imported twice, a failure midway.
#include "formats/day_source_factory.h"
#include "history/member_table.h"
#include "import/history_recorder.h"
#include "store/history_store.h"
#include "support/day_files.h"
#include "support/import_fixture.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

using namespace vemo;
using test::Run;
using test::runVemo;

namespace {

// The test's own connection is closed while the program works on the same file and opened again
// afterwards. What the caller reads next therefore comes from a connection made after the run.
// Extra arguments go after the directory.
Run runHistory(test::TempDatabase& tmp, const QString& dir, const QStringList& more = {}) {
    tmp.close();
    Run run = runVemo(
        QStringList{QStringLiteral("--db"), tmp.path(), QStringLiteral("--historique"), dir} +
        more);
    tmp.reopen();
    return run;
}

// The history as the view reads it back.
QString historyDump(test::TempDatabase& tmp) {
    Statement select = tmp.db().prepare(QStringLiteral(
        "SELECT jour, pos, plieur, folding, points, wu FROM historique ORDER BY jour, pos"));
    QStringList rows;
    while (select.step()) {
        QStringList cells;
        // The bound is the number of columns in the SELECT above; the two have to change together.
        // The fixed order of the rows lets two dumps be compared as plain text.
        for (int c = 0; c < 6; ++c)
            cells << select.text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// The days come in the order readHistoryDays gives them. The tests take the first as the oldest
// and the last as the latest, and compare whole lists.
QStringList historyDays(test::TempDatabase& tmp) {
    QStringList days;
    for (const HistoryDay& day : readHistoryDays(tmp.db()))
        days << day.day.toString(Qt::ISODate);
    return days;
}

// A missing figure becomes an empty string, which keeps it apart from "0". The data rows below use
// both.
QString text(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QString();
}

// QFile::copy does not overwrite, so the result is false when the name is already taken in the
// directory.
bool copyData(const QString& name, const QString& dir, const QString& as) {
    return QFile::copy(test::dataFile(name), QDir(dir).filePath(as));
}

} // namespace

// One import, made in initTestCase, serves importsByDateNotByName and figuresAfterTheImport, which
// read m_tmp without changing it. The other tests run the program on a database of their own, so
// their order does not matter to those two.
class TestHeadlessHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importsByDateNotByName();
    void twoCopiesOfOneListing();
    void dayOlderThanTheDaysKept();
    void figuresAfterTheImport_data();
    void figuresAfterTheImport();
    void dayImportedTwice();
    void refusedFilesListedOthersKept_data();
    void refusedFilesListedOthersKept();
    void failureMidwayKeepsTheDaysBefore();
    void noDayLost();
    void directoryOlderThanTheBase_data();
    void directoryOlderThanTheBase();
    void backfillOfANewBaseGivesThePreviousDay();

private:
    // The directory of daily files, also used by dayImportedTwice and
    // failureMidwayKeepsTheDaysBefore.
    QTemporaryDir m_files;
    test::TempDatabase m_tmp;
    // What the shared import printed and its exit code, kept for importsByDateNotByName.
    Run m_run;
};

void TestHeadlessHistory::initTestCase() {
    QVERIFY(fixture::writeDayFiles(m_files.path()));
    m_run = runHistory(m_tmp, m_files.path());
}

void TestHeadlessHistory::importsByDateNotByName() {
    QCOMPARE(m_run.exitCode, 0);
    QCOMPARE(m_run.err, QString());
    const QStringList out = m_run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per day, oldest first, whatever the files' names; the early 9 April set aside.
    QCOMPARE(out.size(), 35 + 2);
    QCOMPARE(out.first(),
             QStringLiteral("01/03/2024 : jour_00.txt, 8 lignes, 8 noms introuvables"));
    // jour_17.txt comes second because it holds 2 March: the number in a file's name says nothing
    // about its place.
    QCOMPARE(out.at(1), QStringLiteral("02/03/2024 : jour_17.txt, 8 lignes, 8 noms introuvables"));
    QCOMPARE(out.at(34),
             QStringLiteral("09/04/2024 : jour_23.txt, 10 lignes, 10 noms introuvables"));
    QCOMPARE(out.at(35),
             QStringLiteral("Le fichier « zz_9_avril_tot.txt » donne la même journée (09/04/2024) "
                            "que « jour_23.txt », plus récent, importé à sa place."));
    QCOMPARE(out.at(36), QStringLiteral("Historique : 35 journée(s) importée(s), du 01/03/2024 "
                                        "au 09/04/2024 ; 0 fichier(s) refusé(s)."));

    QCOMPARE(historyDays(m_tmp).size(), 35);
    QCOMPARE(historyDays(m_tmp).first(), QStringLiteral("2024-03-01"));
    QCOMPARE(historyDays(m_tmp).last(), QStringLiteral("2024-04-09"));
    // The two latest days are the main window's two days, with their dates.
    QCOMPARE(m_tmp.dump(QStringLiteral("date-vemo-j")), QStringLiteral("09/04/2024 06:00"));
    QCOMPARE(m_tmp.dump(QStringLiteral("date-vemo-j-1")), QStringLiteral("08/04/2024 06:00"));
    // The fixture counts its listings from 0 for 1 March, so 39 is 9 April (31 days of March, then
    // 8 more) and 38 is 8 April.
    QCOMPARE(m_tmp.count(QStringLiteral("vemo_jour")), qint64(fixture::listing(39).size()));
    QCOMPARE(m_tmp.count(QStringLiteral("vemo_hier")), qint64(fixture::listing(38).size()));
    QVERIFY(m_tmp.dump(QStringLiteral("vemo_jour"))
                .startsWith(QStringLiteral("1|Marc|1001|2.000.000|2000|???|")));
    QVERIFY(!m_tmp.dump(QStringLiteral("vemo_jour")).contains(QStringLiteral("Fantôme")));
}

// The figures are strings so that an empty one can stand for no value. change7 is the rank a week
// ago less the rank now: Chloé went from 5 to 4, which gives 1, and Broken from 4 to 5, which
// gives -1.
void TestHeadlessHistory::figuresAfterTheImport_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("pos");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("gain1");
    QTest::addColumn<QString>("gain7");
    QTest::addColumn<QString>("gain30");
    QTest::addColumn<QString>("pos7");
    QTest::addColumn<QString>("change7");
    QTest::addColumn<QDate>("firstDay");
    const QDate first(2024, 3, 1);
    // Alice has 1200000 points on 21 March and 1390000 on 9 April, 190000 in 19 days or 10000 a
    // day. At that pace a gain7 of 80000 reaches back eight days and a gain30 of 310000 reaches
    // back 31. The days are not all there, so the gain is not simply seven or thirty times the
    // daily one.
    QTest::newRow("steady") << "Alice" << qint64(2) << "1390000"
                            << "10000"
                            << "80000"
                            << "310000"
                            << "2"
                            << "0" << first;
    // Thirty days before 9 April is 10 March, when Chloé was not yet listed: her first day is 15
    // March. All her 750100 points then count as the gain.
    QTest::newRow("joined") << "Chloé" << qint64(4) << "750100"
                            << "30000"
                            << "240000"
                            << "750100"
                            << "5"
                            << "1" << QDate(2024, 3, 15);
    // Éric was absent a week ago, so gain7 is all his points and there is no rank to compare. A
    // month ago he was there with 395000 less 155000, that is 240000 points. His first day stays
    // the first one despite the gap.
    QTest::newRow("came back") << "Éric" << qint64(7) << "395000"
                               << "5000"
                               << "395000"
                               << "155000"
                               << ""
                               << "" << first;
    // Points can go down, and the gains are then negative instead of being cut off at zero.
    QTest::newRow("points drop") << "Fanny" << qint64(3) << "790000"
                                 << "-48000"
                                 << "-41000"
                                 << "-18000"
                                 << "3"
                                 << "0" << first;
    QTest::newRow("inactive") << "Bob" << qint64(6) << "500000"
                              << "0"
                              << "0"
                              << "0"
                              << "6"
                              << "0" << first;
    // Broken was listed a week ago, so the rank is known, but without readable points. gain7 is
    // then left empty, whereas a member who was absent gets all the points as gain.
    QTest::newRow("no number a week ago") << "Broken" << qint64(5) << "678000"
                                          << "2000"
                                          << ""
                                          << "62000"
                                          << "4"
                                          << "-1" << first;
}

void TestHeadlessHistory::figuresAfterTheImport() {
    QFETCH(QString, name);
    QFETCH(qint64, pos);
    QFETCH(QString, points);
    QFETCH(QString, gain1);
    QFETCH(QString, gain7);
    QFETCH(QString, gain30);
    QFETCH(QString, pos7);
    QFETCH(QString, change7);
    QFETCH(QDate, firstDay);
    const MemberTable table = readMemberTable(m_tmp.db());
    QCOMPARE(table.latest, QDate(2024, 4, 9));
    // Rows are found by name, since the place in the table is one of the things under test.
    const auto row = std::find_if(table.rows.begin(), table.rows.end(),
                                  [&name](const MemberRow& r) { return r.plieur == name; });
    QVERIFY(row != table.rows.end());
    QCOMPARE(row->pos, pos);
    QCOMPARE(row->qvRef, QStringLiteral("???")); // no register in this base
    QCOMPARE(text(row->points), points);
    QCOMPARE(text(row->gain1), gain1);
    QCOMPARE(text(row->gain7), gain7);
    QCOMPARE(text(row->gain30), gain30);
    QCOMPARE(text(row->pos7), pos7);
    QCOMPARE(text(row->rankChange7), change7);
    QCOMPARE(row->firstDay, firstDay);
}

void TestHeadlessHistory::dayImportedTwice() {
    test::TempDatabase tmp;
    // Writes the files again, so the test starts from the full directory whatever ran before it.
    QVERIFY(fixture::writeDayFiles(m_files.path()));
    QCOMPARE(runHistory(tmp, m_files.path()).exitCode, 0);
    const QString once = historyDump(tmp);

    // The whole directory again: every day replaced, none doubled.
    const Run again = runHistory(tmp, m_files.path());
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.out.contains(QStringLiteral(
                 "01/03/2024 : jour_00.txt, 8 lignes, 8 noms introuvables (journée remplacée)")),
             qPrintable(again.out));
    // The file names and dates are the same, so the second run must leave the very same rows, in
    // the same number.
    QCOMPARE(historyDump(tmp), once);
    QCOMPARE(historyDays(tmp).size(), 35);

    // One day given again alone, corrected: that day only changes.
    QTemporaryDir one;
    // Listing 20 is 21 March. Its second member, Alice, gets one point more, written with spaces
    // between the thousands as a list may have them, and the date text gets a later hour.
    std::vector<fixture::Listed> corrected = fixture::listing(20);
    corrected.at(1).text = QStringLiteral("1 200 001");
    QVERIFY(fixture::writeBytes(QDir(one.path()).filePath(QStringLiteral("correction.txt")),
                                fixture::vemoList(corrected, fixture::dateTextOf(20, "07:00"))));
    const Run corrected21 = runHistory(tmp, one.path());
    QCOMPARE(corrected21.exitCode, 0);
    QVERIFY(corrected21.out.startsWith(QStringLiteral("21/03/2024 : correction.txt, 8 lignes, 8 "
                                                      "noms introuvables (journée remplacée)\n")));
    // The expected history is the earlier dump with this single cell changed, so any other row
    // touched by the correction makes the comparison fail.
    QString expected = once;
    expected.replace(QStringLiteral("2024-03-21|2|Alice|1002|1200000|"),
                     QStringLiteral("2024-03-21|2|Alice|1002|1200001|"));
    // If the searched text were not in the dump, the replacement would do nothing; this check
    // shows it at once.
    QVERIFY(expected != once);
    QCOMPARE(historyDump(tmp), expected);
    QCOMPARE(historyDays(tmp).size(), 35);
}

void TestHeadlessHistory::refusedFilesListedOthersKept_data() {
    QTest::addColumn<QStringList>("files"); // data file=name in the directory
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("team"); // in the settings; empty: none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("err"); // each in standard error
    QTest::addColumn<QStringList>("days");

    // The message is built for a file in /D, the name refusedFilesListedOthersKept puts in place
    // of the scratch directory in the program's output.
    const QString noTeam = noTeamNumberMessage(QStringLiteral("/D/resume.txt.bz2"));
    // The list gives the first of these days and the team's summary the second. A row that expects
    // just the first is one where the summary was refused.
    const QStringList both{"2024-03-14", "2026-12-22"};
    QTest::newRow("a list and a summary of the team")
        << QStringList{"jour_court.txt=a.txt", "daily_user_summary_equipe.txt.bz2=resume.txt.bz2"}
        << QStringList{"--equipe", "51234"} << "" << 0 << QStringList() << both;
    QTest::newRow("the team of the settings")
        << QStringList{"jour_court.txt=a.txt", "daily_user_summary_equipe.txt.bz2=resume.txt.bz2"}
        << QStringList() << "51234" << 0 << QStringList() << both;
    // The message for a single file ends by saying that the base was not modified. That is cut off
    // here, because the list beside the summary was imported.
    QTest::newRow("a summary without a team: the list kept")
        << QStringList{"jour_court.txt=a.txt", "daily_user_summary_equipe.txt.bz2=resume.txt.bz2"}
        << QStringList() << "" << 0
        << QStringList{"Fichiers refusés (les autres sont importés) :\n- " +
                       noTeam.left(noTeam.indexOf("\nLa base de données"))}
        << QStringList{"2024-03-14"};
    // The refusals share one heading and are looked for in pieces, so the row does not fix their
    // order. The exit code stays 0 as long as one file could be imported.
    QTest::newRow("files that are not daily files")
        << QStringList{"pas_vemo.txt=notes.txt", "jour_court.txt=b.txt",
                       "daily_user_summary_tronque.txt.bz2=coupe.bz2"}
        << QStringList{"--equipe", "51234"} << "" << 0
        << QStringList{"Fichiers refusés (les autres sont importés) :\n- ", "coupe.bz2",
                       "notes.txt » n'est pas un fichier Vemo"}
        << QStringList{"2024-03-14"};
    // When no file could be imported the exit code is 1 and the message says that the base is as
    // it was.
    QTest::newRow("an empty list")
        << QStringList{"liste_vide.txt=vide.txt"} << QStringList() << "" << 1
        << QStringList{"Aucun fichier n'a pu être importé :\n- ", "vide.txt",
                       "La base de données n'a pas été "
                       "modifiée.\n"}
        << QStringList();
    // Nothing stands before the equals sign, so the test writes this file itself. Its closing line
    // gives a month and a year but no day, which is no use to a history kept by day.
    QTest::newRow("a date without a calendar day")
        << QStringList{"=sans_date.txt"} << QStringList() << "" << 1
        << QStringList{"sans_date.txt » n'a pas été importé : la date de sa liste (« mars "
                       "2024 ») ne commence pas par un jour au format jj/mm/aaaa"}
        << QStringList();
    QTest::newRow("an empty directory")
        << QStringList() << QStringList() << "" << 1
        << QStringList{"ne contient aucun fichier.\nLa base de données n'a pas été modifiée.\n"}
        << QStringList();
    // "absent" is a mark for the test, not an argument of the program: the test takes it out and
    // points at a directory that does not exist.
    QTest::newRow("no such directory")
        << QStringList() << QStringList{"absent"} << "" << 1
        << QStringList{"n'existe pas.\nLa base de données n'a pas été modifiée.\n"}
        << QStringList();
}

void TestHeadlessHistory::refusedFilesListedOthersKept() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, args);
    QFETCH(QString, team);
    QFETCH(int, exitCode);
    QFETCH(QStringList, err);
    QFETCH(QStringList, days);
    test::TempDatabase tmp;
    if (!team.isEmpty())
        tmp.exec(QStringLiteral("UPDATE parms SET equipe = %1").arg(team));
    QTemporaryDir dir;
    for (const QString& file : files) {
        // The part before the first equals sign is the data file and the rest is the name it gets
        // in the directory.
        const QString from = file.section(QLatin1Char('='), 0, 0);
        const QString as = file.section(QLatin1Char('='), 1);
        if (from.isEmpty())
            QVERIFY(fixture::writeBytes(QDir(dir.path()).filePath(as),
                                        "FOLDING@HOME\r\n---\r\n1\t2\tZo\xE9\t3\t4\r\nfin\r\n"
                                        "* mars 2024\r\n"));
        else
            QVERIFY(copyData(from, dir.path(), as));
    }
    QString target = dir.path();
    if (args.value(0) == QLatin1String("absent")) {
        target = QDir(dir.path()).filePath(QStringLiteral("absent"));
        args.clear();
    }
    // Taken before the run, to prove at the end that a run without any imported day leaves today's
    // ranking alone.
    const QString before = tmp.dump(QStringLiteral("vemo_jour"));

    Run run = runHistory(tmp, target, args);
    // The scratch directory has another name at each run; /D makes the messages comparable with
    // the expected texts.
    run.err.replace(dir.path(), QStringLiteral("/D"));
    QCOMPARE(run.exitCode, exitCode);
    // No expected text means that standard error must be empty, not that it goes unchecked.
    if (err.isEmpty())
        QCOMPARE(run.err, QString());
    for (const QString& part : err)
        QVERIFY2(run.err.contains(part), qPrintable(run.err));
    QCOMPARE(historyDays(tmp), days);
    if (days.isEmpty()) {
        QCOMPARE(run.out, QString());
        QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), before);
    }
}

// A failure of the engine on one day: that day goes back, the days before it stay, the files
// after it are named.
void TestHeadlessHistory::failureMidwayKeepsTheDaysBefore() {
    test::TempDatabase tmp;
    // The trigger makes the engine refuse the row for 21 March and nothing else, so the failure
    // comes midway through a run that has already stored other days.
    tmp.exec(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON historique_jours "
                            "WHEN NEW.jour = '2024-03-21' BEGIN SELECT RAISE(ABORT, 'disque "
                            "plein'); END"));
    const Run run = runHistory(tmp, m_files.path());
    // A failure of the engine gives 2, where files that are merely refused give 0 or 1.
    QCOMPARE(run.exitCode, 2);
    // jour_20.txt is the file that holds 21 March, the day the trigger refuses.
    QVERIFY2(run.err.contains(QStringLiteral("jour_20.txt » a échoué")), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("disque plein")));
    // The base was modified: the days before it are there.
    QVERIFY2(!run.err.contains(QStringLiteral("n'a pas été modifiée")), qPrintable(run.err));
    // The files not imported are named from the one that follows in date order, which is why
    // jour_37.txt comes first.
    QVERIFY(run.err.contains(QStringLiteral("Les journées importées avant elle sont gardées.\n"
                                            "Fichiers non importés : jour_37.txt, ")));
    // The days from 1 to 19 March are 19, of which 17 have a file. 20 March has none either, so 19
    // March is the last day stored before the failure.
    QCOMPARE(historyDays(tmp).size(), 17);
    QCOMPARE(historyDays(tmp).last(), QStringLiteral("2024-03-19"));
    // The main window's two days moved forward with each import, and the failed day must not have
    // changed them: they stand at 19 and 18 March. Listing 18 is 19 March.
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), QStringLiteral("19/03/2024 06:00"));
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j-1")), QStringLiteral("18/03/2024 06:00"));
    QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(fixture::listing(18).size()));
}

// The later test functions are declared in the class above, so they can be defined after the main
// function.
QTEST_GUILESS_MAIN(TestHeadlessHistory)
namespace {

// The smallest list with a ranking. The last field is the points as written in the list, and the
// number before it is what the work units come from: in the dumps below 2000 reads back as 2
// units, and 500 as 0.
QByteArray twoMembers(const QString& dateText) {
    return fixture::vemoList({fixture::Listed{QStringLiteral("Alice"), 2000, QStringLiteral("2")},
                              fixture::Listed{QStringLiteral("Bob"), 1000, QStringLiteral("1")}},
                             dateText);
}

} // namespace

// Of two listings of a day the later is kept, times read as times; a later one refused gives
// way to the earlier, both named; a name that is not UTF-8 is read and named.
void TestHeadlessHistory::noDayLost() {
    QTemporaryDir dir;
    const QDir files(dir.path());
    // As text "9:00" sorts after "10:00", so comparing the strings would keep b.txt. Read as
    // times, a.txt is the later one.
    QVERIFY(fixture::writeBytes(files.filePath(QStringLiteral("a.txt")),
                                twoMembers(QStringLiteral("10/03/2024 10:00"))));
    QVERIFY(fixture::writeBytes(files.filePath(QStringLiteral("b.txt")),
                                twoMembers(QStringLiteral("10/03/2024 9:00"))));
    // 23 December: a summary without a row of the team, after the list of the morning.
    QVERIFY(copyData(QStringLiteral("daily_user_summary_sans_equipe.txt"), dir.path(),
                     QStringLiteral("resume.txt")));
    // Same day as resume.txt. The summary is the later of the two but can't be used, so this list
    // must take its place instead of the day being lost.
    QVERIFY(fixture::writeBytes(files.filePath(QStringLiteral("matin.txt")),
                                twoMembers(QStringLiteral("23/12/2026 06:00"))));
    // A name in Latin-1, as an old archive gives it.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xE9.txt";
    {
        // The file is made with the system's own calls because QFile would encode the name as
        // UTF-8, and the single byte E9 has to reach the disk as it is.
        const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        const QByteArray bytes = twoMembers(QStringLiteral("11/03/2024 06:00"));
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }

    test::TempDatabase tmp;
    const Run run =
        runHistory(tmp, dir.path(), {QStringLiteral("--equipe"), QStringLiteral("51234")});
    // resume.txt is refused, yet the run succeeds, because other files were imported.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("10/03/2024 : a.txt, 2 lignes")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("« b.txt » donne la même journée (10/03/2024) que "
                                             "« a.txt »")),
             qPrintable(run.out));
    // Named as every message names a file: a byte that is not UTF-8 as its Windows-1252 character.
    QVERIFY2(run.out.contains(QStringLiteral("11/03/2024 : café.txt, 2 lignes")),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("23/12/2026 : matin.txt, 2 lignes")),
             qPrintable(run.out));
    // The refused summary is named twice: here on standard output, with the file that replaced it,
    // and below on standard error among the refusals.
    QVERIFY2(run.out.contains(QStringLiteral("« resume.txt », plus récent, est refusé : "
                                             "« matin.txt »")),
             qPrintable(run.out));
    QVERIFY2(run.err.contains(QStringLiteral("resume.txt")), qPrintable(run.err));
    // Five files give three days, as two of the days had two files each.
    QCOMPARE(historyDays(tmp), (QStringList{"2024-03-10", "2024-03-11", "2026-12-23"}));
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), QStringLiteral("23/12/2026 06:00"));
    // The previous day is the history day before the latest, however far back it lies: here more
    // than two years.
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j-1")), QStringLiteral("11/03/2024 06:00"));
}

void TestHeadlessHistory::directoryOlderThanTheBase_data() {
    QTest::addColumn<QString>("yesterdayDate"); // date-vemo-j-1 of the base before the run
    QTest::addColumn<bool>("yesterdayEmpty");
    QTest::addColumn<QStringList>("fileDates");  // one file of two members each
    QTest::addColumn<QString>("yesterdayAfter"); // date-vemo-j-1 after; empty: as it was
    QTest::newRow("the previous day older than the files")
        << "12/03/2024 06:00" << false << QStringList{"01/04/2024 06:00", "05/04/2024 07:00"}
        << "05/04/2024 07:00";
    // An empty ranking has no day worth keeping, so its later date does not protect it.
    QTest::newRow("the previous day empty, its date more recent")
        << "15/04/2024 06:00" << true << QStringList{"01/04/2024 06:00", "05/04/2024 07:00"}
        << "05/04/2024 07:00";
    // 15 April is later than both files, so the ranking of the day before stays and the files just
    // fill the history.
    QTest::newRow("the previous day more recent than the files")
        << "15/04/2024 06:00" << false << QStringList{"01/04/2024 06:00", "05/04/2024 07:00"} << "";
    // The file's hour is later, 07:00 against 06:00, but the comparison goes by day: the same day
    // is not more recent, and nothing is replaced.
    QTest::newRow("the previous day the same day as the latest file")
        << "05/04/2024 06:00" << false << QStringList{"01/04/2024 06:00", "05/04/2024 07:00"} << "";
}

// A base already on a more recent day keeps today's ranking: the files fill its history in.
// The previous day's ranking becomes the most recent history day before today's when that day
// is more recent than it, or when it is empty; otherwise it stays.
void TestHeadlessHistory::directoryOlderThanTheBase() {
    QFETCH(QString, yesterdayDate);
    QFETCH(bool, yesterdayEmpty);
    QFETCH(QStringList, fileDates);
    QFETCH(QString, yesterdayAfter);
    test::TempDatabase tmp;
    test::seedDay(tmp);
    // Today is put at 20 April, later than all the files of the rows, so none of them may become
    // today's ranking.
    tmp.exec(QStringLiteral("UPDATE \"date-vemo-j\" SET date = '20/04/2024 06:00'"));
    tmp.exec(QStringLiteral("UPDATE \"date-vemo-j-1\" SET date = '%1'").arg(yesterdayDate));
    if (yesterdayEmpty)
        tmp.exec(QStringLiteral("DELETE FROM vemo_hier"));
    // The tables as they stand before the run. Two of them must come out unchanged in every row,
    // and vemo_hier in the rows that expect no new previous day.
    const QString jour = tmp.dump(QStringLiteral("vemo_jour"));
    const QString hier = tmp.dump(QStringLiteral("vemo_hier"));
    const QString missing = tmp.dump(QStringLiteral("missing"));
    QTemporaryDir dir;
    for (int i = 0; i < fileDates.size(); ++i)
        QVERIFY(fixture::writeBytes(QDir(dir.path()).filePath(QStringLiteral("jour%1.txt").arg(i)),
                                    twoMembers(fileDates.at(i))));

    const Run run = runHistory(tmp, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(historyDays(tmp), (QStringList{"2024-04-01", "2024-04-05"}));
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), jour);
    QCOMPARE(tmp.dump(QStringLiteral("missing")), missing);
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), QStringLiteral("20/04/2024 06:00"));
    if (yesterdayAfter.isEmpty()) {
        // The program has to tell the user that the two rankings were left alone, as well as leave
        // them so.
        QVERIFY2(run.out.contains(QStringLiteral("restent tels quels")), qPrintable(run.out));
        QCOMPARE(tmp.dump(QStringLiteral("vemo_hier")), hier);
        QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j-1")), yesterdayDate);
    } else {
        // The latest file's rows, numbered by the register (Bob is 7), as an import gives them.
        QVERIFY2(run.out.contains(QStringLiteral("le classement de la veille est celui du "
                                                 "05/04/2024")),
                 qPrintable(run.out));
        QCOMPARE(tmp.dump(QStringLiteral("vemo_hier")),
                 QStringLiteral("1|Alice|1001|2|2|???|\n2|Bob|1002|1|1|7|"));
        QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j-1")), yesterdayAfter);
    }
}

// Today's summary imported into a new base, then a directory of earlier days: today stays,
// and the previous day is the latest of those days, so that today has a day to compare with.
void TestHeadlessHistory::backfillOfANewBaseGivesThePreviousDay() {
    test::TempDatabase tmp;
    QTemporaryDir dir;
    const QString today = QDir(dir.path()).filePath(QStringLiteral("aujourdhui.txt"));
    QVERIFY(fixture::writeBytes(today, twoMembers(QStringLiteral("10/03/2024 06:00"))));
    // This run is an ordinary import, not one through runHistory, so the connection is closed and
    // opened again by hand around it.
    tmp.close();
    QCOMPARE(
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"), today}).exitCode,
        0);
    tmp.reopen();
    // A first import has nothing to push back, so the previous day is still empty. That is what
    // lets the directory supply it.
    QCOMPARE(tmp.count(QStringLiteral("vemo_hier")), qint64(0));
    const QString jour = tmp.dump(QStringLiteral("vemo_jour"));

    QTemporaryDir days;
    // Alice gains with each day while Bob stands still, so the figures tell which day was taken.
    // The day is padded to two digits, as in 05/03/2024.
    for (int d = 1; d <= 5; ++d)
        QVERIFY(fixture::writeBytes(
            QDir(days.path()).filePath(QStringLiteral("jour%1.txt").arg(d)),
            fixture::vemoList(
                {fixture::Listed{QStringLiteral("Alice"), 1000 * d, QString::number(d)},
                 fixture::Listed{QStringLiteral("Bob"), 500, QStringLiteral("1")}},
                QStringLiteral("%1/03/2024 06:00").arg(d, 2, 10, QLatin1Char('0')))));
    const Run run = runHistory(tmp, days.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("le classement de la veille est celui du 05/03/2024")),
             qPrintable(run.out));
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), jour);
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), QStringLiteral("10/03/2024 06:00"));
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j-1")), QStringLiteral("05/03/2024 06:00"));
    // Alice's 5 points can come from 5 March alone. Bob's 500 give 0 units, and neither has a
    // number in the register, hence the question marks.
    QCOMPARE(tmp.dump(QStringLiteral("vemo_hier")),
             QStringLiteral("1|Alice|1001|5|5|???|\n2|Bob|1002|1|0|???|"));

    // The progression now compares today with 5 March.
    const QString csv = QDir(dir.path()).filePath(QStringLiteral("progression.csv"));
    tmp.close();
    const Run progression =
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--progression"), csv});
    tmp.reopen();
    QCOMPARE(progression.exitCode, 0);
}

// A listing and its compressed copy: one is imported, the other is named as a copy of the
// same date, not as an earlier listing of the day.
void TestHeadlessHistory::twoCopiesOfOneListing() {
    QTemporaryDir dir;
    const QDir files(dir.path());
    // Two files with the same content and date, so neither is later and just one of them can be
    // kept; here it is b.txt.
    for (const char* name : {"a.txt", "b.txt"})
        QVERIFY(fixture::writeBytes(files.filePath(QString::fromLatin1(name)),
                                    twoMembers(QStringLiteral("10/03/2024 06:00"))));
    test::TempDatabase tmp;
    const Run run = runHistory(tmp, dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("10/03/2024 : b.txt, 2 lignes")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("Le fichier « a.txt » donne la même journée "
                                             "(10/03/2024) que « b.txt », de même date, importé à "
                                             "sa place.")),
             qPrintable(run.out));
    // With equal dates, calling the kept file more recent would be false, so those words must not
    // appear.
    QVERIFY2(!run.out.contains(QStringLiteral("plus récent")), qPrintable(run.out));
    QCOMPARE(historyDays(tmp), QStringList{"2024-03-10"});
}

// A file older than the days the setting keeps is written and removed at once: its line says
// so, and the recent days stay.
void TestHeadlessHistory::dayOlderThanTheDaysKept() {
    QTemporaryDir dir;
    const QDir files(dir.path());
    QVERIFY(fixture::writeBytes(files.filePath(QStringLiteral("ancien.txt")),
                                twoMembers(QStringLiteral("01/03/2024 06:00"))));
    QVERIFY(fixture::writeBytes(files.filePath(QStringLiteral("recent.txt")),
                                twoMembers(QStringLiteral("20/03/2024 06:00"))));
    test::TempDatabase tmp;
    // With three days kept, 20 March leaves no room for 1 March, which is 19 days older.
    tmp.exec(QStringLiteral("UPDATE parms SET jours_gardes = 3"));
    const Run run = runHistory(tmp, dir.path());
    // A day removed at once is not an error: the file was read and the run ends with 0.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("01/03/2024 : ancien.txt, 2 lignes, 2 noms "
                                             "introuvables ; retirée aussitôt de l'historique")),
             qPrintable(run.out));
    // The line has to end right after the count of names, which shows that the note on removal is
    // not added to a day that stays.
    QVERIFY2(run.out.contains(QStringLiteral("20/03/2024 : recent.txt, 2 lignes, 2 noms "
                                             "introuvables\n")),
             qPrintable(run.out));
    QCOMPARE(historyDays(tmp), QStringList{"2024-03-20"});
}

#include "test_headless_history.moc"
