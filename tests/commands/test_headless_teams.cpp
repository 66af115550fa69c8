// The team summary without any window, the built vemo run as a process: --import of a team
// file (the member rankings left alone, in either order with the user summary of the hour),
// --historique over a directory mixing both kinds of files, and --equipes: the radar's CSV
// byte for byte, its exit statuses and the targets it refuses.
#include "store/database.h"
#include "store/team_store.h"
#include "support/bzip2_fixture.h"
#include "support/team_files.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vemo;
using namespace teamfixture;
using test::Run;
using test::runVemo;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kHeader = "\xEF\xBB\xBFRang;\xC3\x89quipe;N\xC2\xB0;Points;Gain 24 h;Gain 7 j;"
                           "PPD 7 j;\xC3\x89"
                           "cart;Jours;Date\r\n";

const QByteArray kRadar =
    kHeader +
    "138;'=SUM(A1);138;26640000;10000;80000;10000;320000;16;30/08/2026\r\n"
    "138;Team 160;160;26640000;60000;480000;60000;320000;jamais;\r\n"
    "140;Team 139;139;26540000;10000;80000;10000;220000;11;25/08/2026\r\n"
    "141;Team 140;140;26440000;10000;80000;10000;120000;6;20/08/2026\r\n"
    "142;'\tGreater Hartford Academy;141;26340000;10000;80000;10000;20000;1;15/08/2026\r\n"
    "143;\"jan_from_\njan from md\";150;26320000;30000;240000;30000;;;\r\n"
    "144;Team 300;300;26300000;40000;320000;40000;20000;2;16/08/2026\r\n"
    "145;Team 142;142;26240000;10000;80000;10000;80000;jamais;\r\n"
    "146;Team 143;143;26140000;10000;80000;10000;180000;jamais;\r\n"
    "147;Team 144;144;26040000;10000;80000;10000;280000;jamais;\r\n"
    "148;Team 145;145;25940000;10000;80000;10000;380000;jamais;\r\n";

// The team files of days 30 to 44 in dir, every other one compressed.
void writeTeamFiles(const QString& dir) {
    for (int d = 30; d <= kLastDay; ++d) {
        if (!isTeamDay(d))
            continue;
        const bool compressed = d % 2 == 0;
        const QString name = QStringLiteral("daily_team_summary_%1.txt%2")
                                 .arg(d)
                                 .arg(compressed ? QStringLiteral(".bz2") : QString());
        const QByteArray text = teamFile(d);
        QVERIFY(
            writeFile(QDir(dir).filePath(name), compressed ? test::bzip2Compress(text, 1) : text));
    }
}

} // namespace

class TestHeadlessTeams : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void historyThenCsv();
    void reportShowsTheRank();
    void alertsNameTheTeamsPassed();
    void importOneFile();
    void bothFilesOfAnHourEitherOrder_data();
    void bothFilesOfAnHourEitherOrder();
    void refusedTeamFile();
    void exitStatus_data();
    void exitStatus();
    void refusedTarget();
    void options_data();
    void options();
};

void TestHeadlessTeams::initTestCase() {
    // A summary's date is shown in local time.
    qputenv("TZ", "UTC");
}

void TestHeadlessTeams::historyThenCsv() {
    test::TempDatabase tmp;
    tmp.close();
    const QString dir = QDir(tmp.dir()).filePath(QStringLiteral("fichiers"));
    QVERIFY(QDir().mkpath(dir));
    writeTeamFiles(dir);
    // A member list among them goes to the member history as always.
    QVERIFY(QFile::copy(test::dataFile(QStringLiteral("jour_court.txt")),
                        QDir(dir).filePath(QStringLiteral("jour_court.txt"))));
    const Run history = runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--historique"),
                                 dir, QStringLiteral("--equipe"), QStringLiteral("150")});
    QCOMPARE(history.exitCode, 0);
    QVERIFY2(history.out.contains(QStringLiteral(
                 "14/08/2026 : daily_team_summary_44.txt.bz2, rang de l'équipe 143, 201 équipes "
                 "gardées\n")),
             qPrintable(history.out));
    QVERIFY2(history.out.contains(QStringLiteral("jour_court.txt")), qPrintable(history.out));

    const QString csv = QDir(tmp.dir()).filePath(QStringLiteral("équipes.csv"));
    // The team of the last day when none is given nor set.
    const Run run = runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--equipes"), csv});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QStringLiteral("Équipes du 14/08/2026 : l'équipe 150 au rang 143 sur 300\n"
                                     "Fichier écrit : %1\n")
                          .arg(csv));
    QCOMPARE(readAll(csv), kRadar);

    // Another team's radar.
    const Run other = runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--equipes"), csv,
                               QStringLiteral("--equipe"), QStringLiteral("141")});
    QCOMPARE(other.exitCode, 0);
    const QList<QByteArray> lines = readAll(csv).split('\n');
    QCOMPARE(lines.size(), 12 + 1 + 1); // the header, 11 rows, the line break of 150's name
    QVERIFY(lines.at(6).startsWith("142;'\tGreater Hartford Academy;141;26340000;10000;80000;"
                                   "10000;;;"));
}

void TestHeadlessTeams::reportShowsTheRank() {
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = 150"));
    tmp.close();
    const QString dir = QDir(tmp.dir()).filePath(QStringLiteral("fichiers"));
    QVERIFY(QDir().mkpath(dir));
    writeTeamFiles(dir);
    // The members' list of the latest team day, and one of a day the team history lacks.
    QByteArray members = readAll(test::dataFile(QStringLiteral("jour_court.txt")));
    QByteArray ofLastDay = members;
    ofLastDay.replace("14/03/2024", teamfixture::dayAt(teamfixture::kLastDay)
                                        .toString(QStringLiteral("dd/MM/yyyy"))
                                        .toLatin1());
    QVERIFY(teamfixture::writeFile(QDir(dir).filePath(QStringLiteral("jour_court.txt")), members));
    QVERIFY(
        teamfixture::writeFile(QDir(dir).filePath(QStringLiteral("jour_dernier.txt")), ofLastDay));
    QCOMPARE(
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--historique"), dir}).exitCode,
        0);
    const QString report = QDir(tmp.dir()).filePath(QStringLiteral("rapport.txt"));
    const Run run =
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--rapport"), report});
    QCOMPARE(run.exitCode, 0);
    const QString text = QString::fromUtf8(readAll(report));
    // The team's name as the team history keeps it, and its place among all teams and its
    // points on that day as the team summary gives them.
    QVERIFY2(text.contains(QStringLiteral("jan_from_")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Rang parmi les équipes : 143")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Points de l'équipe : 26\u202F320\u202F000\n")),
             qPrintable(text));

    // Another team, given for this report only.
    const Run other = runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--rapport"),
                               report, QStringLiteral("--equipe"), QStringLiteral("141")});
    QCOMPARE(other.exitCode, 0);
    const QString otherText = QString::fromUtf8(readAll(report));
    QVERIFY2(otherText.contains(QStringLiteral("Greater Hartford Academy")), qPrintable(otherText));
    QVERIFY2(otherText.contains(QStringLiteral("(n° 141)")) ||
                 otherText.contains(QStringLiteral("n° 141")),
             qPrintable(otherText));
}

void TestHeadlessTeams::alertsNameTheTeamsPassed() {
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = 150"));
    tmp.close();
    const QString dir = QDir(tmp.dir()).filePath(QStringLiteral("fichiers"));
    QVERIFY(QDir().mkpath(dir));
    writeTeamFiles(dir);
    QCOMPARE(
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--historique"), dir}).exitCode,
        0);
    // Day 46 (16 August): the team passes 141; the members' file of the same morning.
    const QString teams = QDir(tmp.dir()).filePath(QStringLiteral("equipes46.txt"));
    QVERIFY(writeFile(teams, teamFile(46)));
    const QString members = QDir(tmp.dir()).filePath(QStringLiteral("membres46.txt"));
    QVERIFY(writeFile(members, "Sun Aug 16 12:00:00 GMT 2026\nname\tscore\twu\tteam\n" +
                                   test::summaryRows(20, kTeam)));
    for (const QString& file : {teams, members})
        QCOMPARE(runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"), file})
                     .exitCode,
                 0);
    const QString alerts = QDir(tmp.dir()).filePath(QStringLiteral("alertes.txt"));
    const Run run =
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--alertes"), alerts});
    QCOMPARE(run.exitCode, 4);
    const QString text = QString::fromUtf8(readAll(alerts));
    QVERIFY2(text.contains(QStringLiteral("Équipe dépassée : \tGreater Hartford Academy (n° 141)")),
             qPrintable(text));
}

void TestHeadlessTeams::importOneFile() {
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3);
    const QString today = tmp.dump(QStringLiteral("vemo_jour"));
    tmp.close();
    const QString file = QDir(tmp.dir()).filePath(QStringLiteral("daily_team_summary.txt.bz2"));
    QVERIFY(writeFile(file, test::bzip2Compress(teamFile(5), 1)));
    const Run run = runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"), file,
                             QStringLiteral("--equipe"), QStringLiteral("150")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Mise à jour terminée. ")));
    QCOMPARE(
        lines.mid(1),
        (QStringList{"Équipes classées : 300", "Rang de l'équipe 150 le 06/07/2026 : 149",
                     "Équipes gardées : 201", "Ligne illisible ignorée : 1 (à la ligne 22)", ""}));
    tmp.reopen();
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), today);
    QCOMPARE(int(readTeamDays(tmp.db()).size()), 1);
}

void TestHeadlessTeams::bothFilesOfAnHourEitherOrder_data() {
    QTest::addColumn<bool>("teamsFirst");
    QTest::newRow("team file first") << true;
    QTest::newRow("user file first") << false;
}

void TestHeadlessTeams::bothFilesOfAnHourEitherOrder() {
    QFETCH(bool, teamsFirst);
    test::TempDatabase tmp;
    tmp.close();
    // The team file of the user summary's hour (22/12/2026 04:49 GMT), giving team 51234 fewer
    // points than its members have: a sign of a file misread.
    const QString teams = QDir(tmp.dir()).filePath(QStringLiteral("daily_team_summary.txt"));
    QVERIFY(writeFile(teams, "Tue Dec 22 04:49:48 GMT 2026\nteam\tteamname\tscore\twu\n"
                             "51234\tVemo\t10\t1\n7\tAutre\t20\t1\n"));
    const QString users = test::dataFile(QStringLiteral("daily_user_summary_equipe.txt"));
    const QStringList order = teamsFirst ? QStringList{teams, users} : QStringList{users, teams};
    Run last;
    for (const QString& file : order) {
        last = runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"), file,
                        QStringLiteral("--equipe"), QStringLiteral("51234")});
        QCOMPARE(last.exitCode, 0);
    }
    QVERIFY2(last.err.contains(QStringLiteral("plus que les 10 points que le résumé des équipes "
                                              "donne à l'équipe")),
             qPrintable(last.err));
    tmp.reopen();
    QVERIFY(tmp.count(QStringLiteral("vemo_jour")) > 0);
    QCOMPARE(int(readTeamDays(tmp.db()).size()), 1);
}

void TestHeadlessTeams::refusedTeamFile() {
    test::TempDatabase tmp;
    tmp.close();
    const QByteArray before = readAll(tmp.path());
    const QString file = QDir(tmp.dir()).filePath(QStringLiteral("daily_team_summary.txt"));
    QVERIFY(writeFile(file, teamFile(5)));
    // No team given nor set.
    const Run none =
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"), file});
    QCOMPARE(none.exitCode, 1);
    QVERIFY2(none.err.contains(QStringLiteral("--equipe N")), qPrintable(none.err));
    // A team the file does not hold.
    const Run absent = runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"),
                                file, QStringLiteral("--equipe"), QStringLiteral("777")});
    QCOMPARE(absent.exitCode, 1);
    QVERIFY2(absent.err.contains(QStringLiteral("sans la ligne de l'équipe 777")),
             qPrintable(absent.err));
    tmp.reopen();
    QCOMPARE(int(readTeamDays(tmp.db()).size()), 0);
    Q_UNUSED(before);
}

void TestHeadlessTeams::exitStatus_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("headerOnly");
    QTest::newRow("no team day") << "empty" << 3 << "L'historique des équipes est vide" << true;
    QTest::newRow("a base from before the team history")
        << "old base" << 3 << "L'historique des équipes est vide" << true;
    QTest::newRow("the team not kept")
        << "other team" << 3 << "L'équipe 999 n'est pas gardée le 06/07/2026" << true;
    QTest::newRow("file cannot be written")
        << "unwritable" << 1 << "Impossible d'écrire le fichier" << false;
    QTest::newRow("no database") << "no database" << 2 << "Impossible d'ouvrir la base de données"
                                 << false;
}

void TestHeadlessTeams::exitStatus() {
    QFETCH(QString, setUp);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, headerOnly);
    test::TempDatabase tmp;
    QString dbPath = tmp.path();
    QString csvPath = QDir(tmp.dir()).filePath(QStringLiteral("équipes.csv"));
    QStringList extra;
    if (setUp == QLatin1String("old base"))
        tmp.exec(QStringLiteral("DROP TABLE equipes_lignes; DROP TABLE equipes_jours; "
                                "DROP TABLE equipes_noms; DROP TABLE equipes_suivies;"));
    if (setUp == QLatin1String("other team") || setUp == QLatin1String("unwritable")) {
        const QString file = QDir(tmp.dir()).filePath(QStringLiteral("t.txt"));
        QVERIFY(writeFile(file, teamFile(5)));
        tmp.close();
        QCOMPARE(runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--import"), file,
                          QStringLiteral("--equipe"), QStringLiteral("150")})
                     .exitCode,
                 0);
    }
    if (setUp == QLatin1String("other team"))
        extra = QStringList{QStringLiteral("--equipe"), QStringLiteral("999")};
    if (setUp == QLatin1String("unwritable"))
        csvPath = QDir(tmp.dir()).filePath(QStringLiteral("pas de dossier/équipes.csv"));
    if (setUp == QLatin1String("no database"))
        dbPath = QDir(tmp.dir()).filePath(QStringLiteral("absent.mdb"));
    tmp.close();
    const QByteArray baseBefore = readAll(tmp.path());
    const Run run = runVemo(
        QStringList{QStringLiteral("--db"), dbPath, QStringLiteral("--equipes"), csvPath} + extra);
    QCOMPARE(run.exitCode, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(QFile::exists(csvPath), headerOnly);
    if (headerOnly)
        QCOMPARE(readAll(csvPath), kHeader);
    // Read only: not even an older base gets the team tables.
    QCOMPARE(readAll(tmp.path()), baseBefore);
}

void TestHeadlessTeams::refusedTarget() {
    test::TempDatabase tmp;
    tmp.close();
    const QByteArray baseBefore = readAll(tmp.path());
    const Run run =
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--equipes"), tmp.path()});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("Impossible d'écrire le fichier\n%1\n\nCe fichier est la "
                                     "base de données ouverte : rien n'y est écrit.\n")
                          .arg(QDir::toNativeSeparators(tmp.path())));
    QCOMPARE(readAll(tmp.path()), baseBefore);
}

void TestHeadlessTeams::options_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("with --tableau")
        << QStringList{"--equipes", "a.csv", "--tableau", "b.csv"} << 64 << "ne vont pas ensemble";
    QTest::newRow("a bad team number")
        << QStringList{"--equipes", "a.csv", "--equipe", "-3"} << 64 << "";
    QTest::newRow("in the help") << QStringList{"--help"} << 0 << "";
}

void TestHeadlessTeams::options() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Run run = runVemo(args);
    QCOMPARE(run.exitCode, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (args == QStringList{"--help"})
        QVERIFY(run.out.contains(QStringLiteral("--equipes FICHIER.csv")));
}

QTEST_GUILESS_MAIN(TestHeadlessTeams)
#include "test_headless_teams.moc"
