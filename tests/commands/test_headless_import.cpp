#include "import/history_recorder.h"
#include "store/database_lock.h"
#include "support/import_fixture.h"
#include "support/vemo_process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <ctime>
#include <unistd.h>

using namespace vemo;
using test::Run;
using test::runVemo;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The missing list a summary's import leaves: the names without a member, with their rank.
QString missingAfterSummary() {
    QStringList rows{QStringLiteral("dummy|0")};
    for (const QString& row : test::todayAfterSummary().split(QLatin1Char('\n'))) {
        const QStringList cells = row.split(QLatin1Char('|'));
        // The name may hold a TAB, never a '|': the cells are pos, name, folding, ...
        if (cells.at(5) == QLatin1String("???"))
            rows << cells.at(1) + QLatin1Char('|') + cells.at(2);
    }
    return rows.join(QLatin1Char('\n'));
}

} // namespace

class TestHeadlessImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void imports();
    void summary_data();
    void summary();
    void summaryRefused_data();
    void summaryRefused();
    void refusedChangesNothing_data();
    void refusedChangesNothing();
    void databaseFailures_data();
    void databaseFailures();
    void databaseInUse();
    void sampleFileImportsIntoAFreshDatabase();
    void undatedListImportedWithoutItsHistoryDay();
    void listingDates_data();
    void listingDates();
    void hardLinkWhileTheBaseIsHeld();
};

void TestHeadlessImport::initTestCase() {
    // The program inherits it: a summary's date is shown in local time.
    qputenv("TZ", "Europe/Paris");
    tzset();
}

void TestHeadlessImport::summary_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("settingsTeam"); // SQL value of parms.equipe

    const QStringList team{QStringLiteral("--equipe"), QStringLiteral("51234")};
    QTest::newRow("plain, --equipe") << "daily_user_summary_equipe.txt" << team << "NULL";
    QTest::newRow("bzip2, team of the settings")
        << "daily_user_summary_equipe.txt.bz2" << QStringList() << "51234";
    QTest::newRow("--equipe before the settings")
        << "daily_user_summary_equipe.txt.bz2" << team << "12345";
    QTest::newRow("two bzip2 streams")
        << "daily_user_summary_flux_multiples.txt.bz2" << team << "NULL";
}

void TestHeadlessImport::summary() {
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(QString, settingsTeam);
    test::TempDatabase tmp;
    test::seedDay(tmp);
    test::registerSummaryMember(tmp);
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = %1").arg(settingsTeam));
    const QString todayBefore = tmp.dump(QStringLiteral("vemo_jour"));

    const Run run = runVemo(QStringList{QStringLiteral("--db"), tmp.path(),
                                        QStringLiteral("--import"), test::dataFile(file)} +
                            options);
    QCOMPARE(run.exitCode, 0);
    // Not a terminal: no percentage on standard error.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Mise à jour terminée. ")), qPrintable(run.out));
    QCOMPARE(lines.mid(1), (QStringList{QStringLiteral("Lignes chargées : 12"),
                                        QStringLiteral("Noms introuvables : 11"),
                                        QStringLiteral("Nouveaux plieurs depuis la veille : 12"),
                                        QStringLiteral("Plieurs partis depuis la veille : 3"),
                                        test::kSummarySkipped}));
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), test::todayAfterSummary());
    QCOMPARE(tmp.dump(QStringLiteral("vemo_hier")), test::reversedLines(todayBefore));
    QCOMPARE(tmp.dump(QStringLiteral("missing")), missingAfterSummary());
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), test::kSummaryDate);
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j-1")), QStringLiteral("13/03/2024 06:00"));
    // The team given on the command line is not stored.
    QCOMPARE(tmp.dump(QStringLiteral("parms")).contains(QLatin1String("|51234")),
             settingsTeam == QLatin1String("51234"));
}

void TestHeadlessImport::summaryRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("team");         // --equipe; empty: not given
    QTest::addColumn<QString>("settingsTeam"); // SQL value of parms.equipe
    QTest::addColumn<QString>("message");

    QTest::newRow("no team known")
        << "daily_user_summary_equipe.txt.bz2"
        << ""
        << "NULL"
        << "est un résumé quotidien officiel de Folding@Home, qui liste toutes les équipes.\n"
           "Indiquez le numéro de votre équipe dans les paramètres (« Numéro d'équipe ») ou, "
           "sans fenêtre, par l'option --equipe N.\nLa base de données n'a pas été modifiée.";
    QTest::newRow("a team number typed by hand that is no number")
        << "daily_user_summary_equipe.txt"
        << ""
        << "'51234a'"
        << "Indiquez le numéro de votre équipe";
    QTest::newRow("bzip2 cut short") << "daily_user_summary_tronque.txt.bz2"
                                     << "51234"
                                     << "NULL"
                                     << "le fichier compressé (bzip2) est endommagé ou incomplet";
    QTest::newRow("no header") << "daily_user_summary_sans_entete.txt"
                               << "51234"
                               << "NULL"
                               << "Ligne 2 : la ligne d'en-tête « Alpha⇥9000⇥90⇥51234 »";
    QTest::newRow("team absent") << "daily_user_summary_sans_equipe.txt"
                                 << "51234"
                                 << "NULL"
                                 << "aucune ligne de l'équipe 51234";
    QTest::newRow("team of the settings absent") << "daily_user_summary_equipe.txt"
                                                 << ""
                                                 << "999"
                                                 << "aucune ligne de l'équipe 999";
}

void TestHeadlessImport::summaryRefused() {
    QFETCH(QString, file);
    QFETCH(QString, team);
    QFETCH(QString, settingsTeam);
    QFETCH(QString, message);
    test::TempDatabase tmp;
    test::seedDay(tmp);
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = %1").arg(settingsTeam));
    const QString before = test::dumpAll(tmp);

    QStringList args{QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"),
                     test::dataFile(file)};
    if (!team.isEmpty())
        args << QStringLiteral("--equipe") << team;
    const Run run = runVemo(args);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(
                 QStringLiteral("« %1 »").arg(QDir::toNativeSeparators(test::dataFile(file)))),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(test::dumpAll(tmp), before);
}

void TestHeadlessImport::imports() {
    test::TempDatabase tmp;
    test::seedDay(tmp);
    const QString todayBefore = tmp.dump(QStringLiteral("vemo_jour"));
    const Run run =
        runVemo({QStringLiteral("--import"), test::dataFile(QStringLiteral("jour_court.txt")),
                 QStringLiteral("--db"), tmp.path()});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY2(QRegularExpression(QStringLiteral("^Mise à jour terminée\\. \\d\\d:\\d\\d:\\d\\d - "
                                               "\\d\\d:\\d\\d:\\d\\d$"))
                 .match(lines.at(0))
                 .hasMatch(),
             qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1), QStringLiteral("Lignes chargées : 6"));
    QCOMPARE(lines.at(2), QStringLiteral("Noms introuvables : 3"));
    // Five names (Inconnu twice is one member), none of them the previous day's three.
    QCOMPARE(lines.at(3), QStringLiteral("Nouveaux plieurs depuis la veille : 5"));
    QCOMPARE(lines.at(4), QStringLiteral("Plieurs partis depuis la veille : 3"));

    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), test::todayAfterJourCourt());
    // A scheduled run is a fresh start: yesterday in position order.
    QCOMPARE(tmp.dump(QStringLiteral("vemo_hier")), test::reversedLines(todayBefore));
    QCOMPARE(tmp.dump(QStringLiteral("missing")), test::missingAfterJourCourt());
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), QStringLiteral("14/03/2024 06:00"));
}

void TestHeadlessImport::refusedChangesNothing_data() {
    QTest::addColumn<QByteArray>("bytes"); // empty: the file does not exist
    QTest::addColumn<QString>("message");

    const QByteArray head = "FOLDING@HOME\r\n---\r\n";
    const QByteArray row = "1\t2\tZo\xE9\t3\t4\r\n";
    QTest::newRow("no marker") << QByteArray("Folding@Home\r\n---\r\n") + row + "fin\r\n* d"
                               << "jour.txt » n'est pas un fichier Vemo : sa première ligne ne "
                                  "porte pas la mention FOLDING@HOME.\n"
                                  "La base de données n'a pas été modifiée.";
    QTest::newRow("missing file") << QByteArray() << "n'existe pas";
    QTest::newRow("no separator") << QByteArray("FOLDING@HOME\r\n") + row << "Ligne 3 :";
    QTest::newRow("no end line") << head + row + row << "Ligne 5 :";
    QTest::newRow("no date line") << head + row + "fin\r\n"
                                  << "Ligne 5 :";
    QTest::newRow("missing separators") << head + row + "2\t3\tA\r\nfin\r\n* d"
                                        << "Ligne 4 :";
    QTest::newRow("pos not whole") << head + row + "2.5\t3\tA\t4\t5\r\nfin\r\n* d"
                                   << "la position « 2.5 »";
    QTest::newRow("folding beyond 32 bits") << head + "1\t9999999999\tA\t4\t5\r\nfin\r\n* d"
                                            << "le folding « 9999999999 »";
    QTest::newRow("name too long")
        << head + "1\t2\t" + QByteArray(101, 'a') + "\t3\t4\r\nfin\r\n* d"
        << "101 caractères";
    QTest::newRow("line too long")
        << head + row + "2\t3\tA\t4\t" + QByteArray(1024 * 1024, '5') + "\r\nfin\r\n* d"
        << "Ligne 4 : la ligne dépasse";
    QTest::newRow("empty list") << head + "Total\r\n* d"
                                << "la liste du jour est vide";
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE"
                                          "F\0O\0L\0D\0I\0N\0G\0",
                                          16)
                            << "Ligne 1 : le fichier est écrit en UTF-16";
    QTest::newRow("LF line ends") << QByteArray("FOLDING@HOME\n---\n1\t2\tA\t3\t4\nfin\n* d\n")
                                  << "Ligne 1 : les lignes du fichier finissent par un saut de "
                                     "ligne seul (LF)";
    QTest::newRow("invalid UTF-8 after the mark")
        << "\xEF\xBB\xBF" + head + row + "fin\r\n* d"
        << "Ligne 3 : le fichier commence par la marque de l'UTF-8";
    QTest::newRow("cut short by a blank line") << head + row + "\r\n" + row + "fin\r\n* d"
                                               << "Ligne 5 : la ligne de la date contient une "
                                                  "tabulation";
    // Found once 900,000 rows have been stored: all of them go back.
    QByteArray late = head;
    late.reserve(900000 * 24);
    for (int i = 1; i < 900000; ++i)
        late += QByteArray::number(i) + "\t2\tNom_" + QByteArray::number(i) + "\t3\t4\r\n";
    QTest::newRow("a fault at line 900,002")
        << late + "900000\t2\tNom\t3\t4\n900001\t2\tSuite\t3\t4\r\nfin\r\n* d"
        << "Le fichier « %1 » n'a pas été importé.\nLigne 900002 : le champ WU contient un saut "
           "de ligne seul (LF) : la ligne suivante de la liste y est sans doute collée.\nLa base "
           "de données n'a pas été modifiée.";
}

void TestHeadlessImport::refusedChangesNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    test::TempDatabase tmp;
    test::seedDay(tmp);
    const QString file = tmp.dir() + QStringLiteral("/jour.txt");
    if (!bytes.isEmpty())
        writeFile(file, bytes);
    const QString before = test::dumpAll(tmp);

    const Run run = runVemo({QStringLiteral("--import"), file, QStringLiteral("--db"), tmp.path()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    if (message.contains(QLatin1String("%1")))
        message = message.arg(QDir::toNativeSeparators(file));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(test::dumpAll(tmp), before);
}

void TestHeadlessImport::databaseFailures_data() {
    QTest::addColumn<QString>("setUp"); // SQL run after seedDay(); "absent": no database file
    QTest::addColumn<QString>("message");
    QTest::newRow("no database") << "absent"
                                 << "Le fichier n'existe pas.";
    QTest::newRow("a write refused")
        << "CREATE TRIGGER refus BEFORE INSERT ON vemo_jour WHEN NEW.plieur = 'Inconnu' "
           "BEGIN SELECT RAISE(ABORT, 'refus de test'); END"
        << "(ligne 9) :\nErreur 19 : refus de test";
    QTest::newRow("a table missing") << "DROP TABLE actifs"
                                     << "Une table manque";
}

void TestHeadlessImport::databaseFailures() {
    QFETCH(QString, setUp);
    QFETCH(QString, message);
    test::TempDatabase tmp;
    test::seedDay(tmp);
    QString dbPath = tmp.path();
    if (setUp == QLatin1String("absent"))
        dbPath = tmp.dir() + QStringLiteral("/autre.mdb");
    else
        tmp.exec(setUp);
    const bool tableDropped = setUp.startsWith(QLatin1String("DROP TABLE"));
    const QString before = tableDropped ? QString() : test::dumpAll(tmp);

    const Run run =
        runVemo({QStringLiteral("--import"), test::dataFile(QStringLiteral("jour_court.txt")),
                 QStringLiteral("--db"), dbPath});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (!tableDropped)
        QCOMPARE(test::dumpAll(tmp), before);
}

void TestHeadlessImport::databaseInUse() {
    test::TempDatabase tmp;
    test::seedDay(tmp);
    const QString before = test::dumpAll(tmp);
    DatabaseLock lock(tmp.path());
    QVERIFY(lock.acquire());

    const Run run =
        runVemo({QStringLiteral("--import"), test::dataFile(QStringLiteral("jour_court.txt")),
                 QStringLiteral("--db"), tmp.path()});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("déjà utilisée")), qPrintable(run.err));
    QCOMPARE(test::dumpAll(tmp), before);
}

void TestHeadlessImport::sampleFileImportsIntoAFreshDatabase() {
    test::TempDatabase tmp;
    const QString sample = QStringLiteral(VEMO_TEST_DATA_DIR "/../../examples/vemo-exemple.txt");
    QVERIFY(QFile::exists(sample));
    const Run run =
        runVemo({QStringLiteral("--import"), sample, QStringLiteral("--db"), tmp.path()});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("Lignes chargées : 30")), qPrintable(run.out));
    QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(30));
    QVERIFY(tmp.dump(QStringLiteral("vemo_jour")).contains(QStringLiteral("|Hélène_Lefèvre|")));
}

// The day's ranking is what the user asked for: it is imported, and the history's gap said.
void TestHeadlessImport::undatedListImportedWithoutItsHistoryDay() {
    test::TempDatabase tmp;
    const QString file = QDir(tmp.dir()).filePath(QStringLiteral("jour.txt"));
    writeFile(file, "FOLDING@HOME\r\n---\r\n1\t2\tZo\xE9\t3\t4\r\nfin\r\n* mars 2024\r\n");
    const Run run = runVemo({QStringLiteral("--import"), file, QStringLiteral("--db"), tmp.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, undatedHistoryDayMessage(QStringLiteral("mars 2024")) + QLatin1Char('\n'));
    QVERIFY(run.out.contains(QStringLiteral("Lignes chargées : 1")));
    QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), QStringLiteral("mars 2024"));
    QCOMPARE(tmp.count(QStringLiteral("historique_jours")), qint64(0));
}

QTEST_GUILESS_MAIN(TestHeadlessImport)
namespace {

// A Vemo list of two members dated by dateText.
QByteArray listDatedBy(const QString& dateText) {
    return QByteArray("FOLDING@HOME\r\n---\r\n1\t10\tAlice\t100\t1\r\n2\t20\tBob\t50\t1\r\n"
                      "---\r\n* ") +
           dateText.toUtf8() + "\r\n";
}

QString dateTextIn(qint64 days, const char* time = "06:00") {
    return QDate::currentDate().addDays(days).toString(QStringLiteral("dd/MM/yyyy ")) +
           QLatin1String(time);
}

} // namespace

void TestHeadlessImport::listingDates_data() {
    QTest::addColumn<QString>("today");   // today's listing in the base
    QTest::addColumn<QString>("listing"); // the file's
    QTest::addColumn<bool>("older");      // --ancien
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // on standard output (status 0 or 3) or error

    const QString yesterday = dateTextIn(-1);
    QTest::newRow("newer") << yesterday << dateTextIn(0) << false << 0
                           << "Nouveaux plieurs depuis la veille : 2";
    QTest::newRow("the same listing again")
        << yesterday << yesterday << false << 3 << "Rien de nouveau : le fichier";
    QTest::newRow("older, refused") << yesterday << dateTextIn(-2) << false << 1
                                    << "avant le classement du jour (" + yesterday + ")";
    QTest::newRow("older, with --ancien")
        << yesterday << dateTextIn(-2) << true << 0 << "Lignes chargées : 2";
    // Times as times: 9:00 is before 10:00 of the same day.
    QTest::newRow("9:00 after 10:00") << dateTextIn(-1, "10:00") << dateTextIn(-1, "9:00") << false
                                      << 1 << "avant le classement du jour";
    QTest::newRow("more than a day ahead of the clock")
        << yesterday << dateTextIn(3) << false << 1 << "plus d'un jour après l'horloge";
    QTest::newRow("within a day of the clock")
        << yesterday << dateTextIn(1, "00:00") << false << 0 << "Lignes chargées : 2";
    QTest::newRow("today's date is no day")
        << "15/03" << dateTextIn(-5) << false << 0 << "Lignes chargées : 2";
    QTest::newRow("the listing's date is no day")
        << yesterday << "hier" << false << 0 << "Lignes chargées : 2";
}

// A listing's date against today's and the clock: refused or nothing new leaves every table as
// it was; accepted rolls today over to the previous day.
void TestHeadlessImport::listingDates() {
    QFETCH(QString, today);
    QFETCH(QString, listing);
    QFETCH(bool, older);
    QFETCH(int, status);
    QFETCH(QString, said);
    test::TempDatabase tmp;
    test::seedDay(tmp);
    tmp.exec(QStringLiteral("UPDATE \"date-vemo-j\" SET date = '%1'").arg(today));
    const QString before = test::dumpAll(tmp);
    const QString todayBefore = tmp.dump(QStringLiteral("vemo_jour"));
    const QString file = QDir(tmp.dir()).filePath(QStringLiteral("jour.txt"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(listDatedBy(listing));
    out.close();

    QStringList args{QStringLiteral("--import"), file, QStringLiteral("--db"), tmp.path()};
    if (older)
        args << QStringLiteral("--ancien");
    const Run run = runVemo(args);
    QCOMPARE(run.exitCode, status);
    const QString shown = status == 1 ? run.err : run.out;
    QVERIFY2(shown.contains(said), qPrintable(run.out + run.err));
    if (status == 0) {
        QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j")), listing);
        QCOMPARE(tmp.dump(QStringLiteral("date-vemo-j-1")), today);
        QCOMPARE(tmp.dump(QStringLiteral("vemo_hier")), test::reversedLines(todayBefore));
        return;
    }
    QCOMPARE(test::dumpAll(tmp), before);
    if (status == 1 && said.contains(QStringLiteral("horloge"))) {
        // Both dates in the message: the file's and the clock's.
        QVERIFY2(run.err.contains(listing), qPrintable(run.err));
        QVERIFY2(run.err.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))),
                 qPrintable(run.err));
    }
}

// A second name of the same file (a hard link) meets the lock of the program holding it.
void TestHeadlessImport::hardLinkWhileTheBaseIsHeld() {
    test::TempDatabase tmp;
    test::seedDay(tmp);
    const QString before = test::dumpAll(tmp);
    const QString other = QDir(tmp.dir()).filePath(QStringLiteral("autre nom.mdb"));
    QVERIFY(::link(QFile::encodeName(tmp.path()).constData(),
                   QFile::encodeName(other).constData()) == 0);
    DatabaseLock held(tmp.path());
    QVERIFY(held.acquire());

    const Run run =
        runVemo({QStringLiteral("--import"), test::dataFile(QStringLiteral("jour_court.txt")),
                 QStringLiteral("--db"), other});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("est déjà utilisée par un autre vemo")),
             qPrintable(run.err));
    QCOMPARE(test::dumpAll(tmp), before);
}

#include "test_headless_import.moc"
