// The month's commands without any window, the built vemo run as a process on the generated
// history of three months (support/month_fixture.h): --mois, --sous-equipes, --objectif and
// --equipes --toutes, their files byte for byte, their lines and their exit statuses.
#include "store/sub_team_setting.h"
#include "support/month_fixture.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vemo;
using test::Run;
using test::runVemo;

namespace {

// A file that is missing or can't be opened gives an empty array. The expected contents start with
// a byte order mark, so a command that wrote nothing fails the comparison instead of passing it.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The expected rows are written with '\n' for reading; the program's files start with a UTF-8 byte
// order mark and end their lines with CR LF.
QByteArray csv(const char* rows) {
    return QByteArray("\xEF\xBB\xBF") + QByteArray(rows).replace("\n", "\r\n");
}

// Also the whole expected file for a month without a day: the header is written even when there
// are no rows.
const char* const kMonthHeader = "Rang;Évol.;Plieur;QV-ref;Points du mois;Points;Jours actifs\n";

void writeHistory(test::TempDatabase& tmp) {
    monthfixture::writeMonthHistory(tmp.db());
    monthfixture::writeMonthTeams(tmp.db());
    // Makes 1000 the team that the commands take when no --equipe is given; the goal lines below
    // name it.
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = 1000"));
    tmp.exec(QStringLiteral("INSERT INTO plieurs VALUES (3, '[ABC]alice', '')"));
    tmp.exec(QStringLiteral("INSERT INTO plieurs VALUES (7, '[été]ricou', '')"));
    tmp.exec(QStringLiteral("INSERT INTO plieurs_noms VALUES (7, 'Éric', '')"));
}

} // namespace

// The tests share one database, written once, and run the program on it in separate processes. A
// test that has to change the database takes its own, as subTeams() does.
class TestHeadlessMonth : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void month_data();
    void month();
    void subTeams();
    void subTeamsWithoutPattern();
    void goals_data();
    void goals();
    void crossings();

private:
    // Must stay without a sub-team pattern: subTeamsWithoutPattern() relies on it. Its directory
    // also receives the files the commands write.
    test::TempDatabase m_tmp;
};

void TestHeadlessMonth::initTestCase() {
    writeHistory(m_tmp);
}

void TestHeadlessMonth::month_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("out");
    // The file and the screen differ in form: the file has bare digits and signed movements (+2,
    // -4), the printed line grouped digits and arrows (▲1).
    QTest::newRow("mars") << "2025-03" << 0
                          << csv((QByteArray(kMonthHeader) + "1;=;[ABC]alice;3;500;3000;2\n"
                                                             "2;+2;[été]ricou;7;350;3100;2\n"
                                                             "3;nouveau;[XYZ]yann;;300;300;2\n"
                                                             "3;+3;[XYZ]zoé;;300;1200;2\n"
                                                             "5;-4;[Xyz]chloé;;100;1000;2\n"
                                                             "5;-4;[abc]bob;;100;6100;1\n"
                                                             "7;nouveau;[ÉTÉ]ugo;;50;50;1\n"
                                                             "8;-1;twin;;10;460;1\n")
                                     .constData())
                          << QStringLiteral("Classement de mars 2025, du 28/02/2025 au 10/03/2025 "
                                            ": 8 plieurs classés\nÉquipe : 100\u202F000 points du "
                                            "mois, rang 103 (▲1), plieur du mois [ABC]alice\n");
    // January has no day before it, so its first day serves as the base. The team's points are
    // then the members' sum, 600 + 600 + 600 + 150 + 100 = 2 050, and the line gives no rank.
    QTest::newRow("janvier, partiel")
        << "2025-01" << 0
        << csv((QByteArray(kMonthHeader) + "1;nouveau;[ABC]alice;3;600;1600;3\n"
                                           "1;nouveau;[XYZ]zoé;;600;600;2\n"
                                           "1;nouveau;dédé;;600;3600;2\n"
                                           "4;nouveau;Éric;7;150;2150;3\n"
                                           "5;nouveau;[abc]bob;;100;5100;1\n")
                   .constData())
        << QStringLiteral("Classement de janvier 2025, du 10/01/2025 au 31/01/2025 (partiel "
                          "(depuis le 10/01)) : 5 plieurs classés\nÉquipe : 2\u202F050 points "
                          "du mois (somme des plieurs), plieur du mois [ABC]alice\n");
    // The file is still written, with its header alone, and the status is 3. The last column is
    // left empty because month() doesn't read it for a failing run.
    QTest::newRow("avril, hors de l'historique") << "2025-04" << 3 << csv(kMonthHeader) << "";
}

void TestHeadlessMonth::month() {
    QFETCH(QString, month);
    QFETCH(QString, out);
    // The same path serves each data row, so a run has to replace the file left by the one before.
    const QString path = m_tmp.dir() + QStringLiteral("/mois.csv");
    const Run run =
        runVemo({QStringLiteral("--db"), m_tmp.path(), QStringLiteral("--mois"), month, path});
    QTEST(run.exitCode, "status");
    QTEST(readAll(path), "bytes");
    if (run.exitCode == 0) {
        // A prefix is enough here because the program goes on with the path of the file, checked
        // next in the platform's own separators.
        QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
        QVERIFY2(run.out.contains(QDir::toNativeSeparators(path)), qPrintable(run.out));
    } else {
        // The message names April, so this branch fits the one failing row above; another failing
        // month would need its text in the data.
        QVERIFY2(run.err.contains(QStringLiteral("L'historique n'a aucune journée en avril 2025.")),
                 qPrintable(run.err));
    }
}

void TestHeadlessMonth::subTeams() {
    test::TempDatabase tmp;
    writeHistory(tmp);
    // The group captures the word in brackets at the start of the name. Written to a database of
    // this test's own, so that the shared one keeps no pattern.
    writeSubTeamPattern(tmp.db(), QStringLiteral("^\\[(\\w+)\\]"));
    const QString path = tmp.dir() + QStringLiteral("/sous.csv");
    const Run run =
        runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--sous-equipes"), path});
    QCOMPARE(run.exitCode, 0);
    // [ABC] and [abc] are counted as one sub-team, shown in capitals. The daily figure is the
    // 7-day gain divided by 7 and rounded to the nearest: 500 gives 71, 200 gives 29, 450 gives
    // 64.
    QCOMPARE(readAll(path),
             csv("Rang;Sous-équipe;Membres;Actifs 7 j;Points;Gain 24 h;Gain 7 j;PPD 7 j\n"
                 "1;ABC;3;2;9800;500;500;71\n"
                 "2;ÉTÉ;2;2;3150;200;200;29\n"
                 "3;XYZ;3;3;2500;450;450;64\n"));
    QVERIFY2(run.out.startsWith(QStringLiteral("Sous-équipes du 10/03/2025 : 3\n")),
             qPrintable(run.out));
}

void TestHeadlessMonth::subTeamsWithoutPattern() {
    const QString path = m_tmp.dir() + QStringLiteral("/sans.csv");
    const Run run =
        runVemo({QStringLiteral("--db"), m_tmp.path(), QStringLiteral("--sous-equipes"), path});
    // Status 3, as for a month without a day, and here too the file is left with its header alone.
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(readAll(path),
             csv("Rang;Sous-équipe;Membres;Actifs 7 j;Points;Gain 24 h;Gain 7 j;PPD 7 j\n"));
    QVERIFY2(run.err.contains(QStringLiteral("aucun motif de sous-équipes")), qPrintable(run.err));
}

void TestHeadlessMonth::goals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");
    // From 10 to 30 March there are 20 days: (1 500 000 - 1 000 000) ÷ 20 = 25 000 a day, 2.5
    // times the team's present 10 000.
    QTest::newRow("points")
        << QStringList{"--objectif", "points=1500000", "--date", "30/03/2025"} << 0
        << QStringLiteral("Objectif de l'équipe 1000, 1\u202F500\u202F000 points le 30/03/2025 : "
                          "25\u202F000 PPD requis (2,5 × le PPD 7 j)\n");
    // The team at rank 100 should have 2 600 000 points after 30 days: 1 600 000 ÷ 30 = 53 333.3,
    // rounded up to 53 334 since 53 333 a day would fall short.
    QTest::newRow("rang")
        << QStringList{"--objectif", "rang=100", "--date", "09/04/2025"} << 0
        << QStringLiteral("Objectif de l'équipe 1000, rang 100 le 09/04/2025 : 53\u202F334 PPD "
                          "requis (5,3 × le PPD 7 j)\n");
    // A rank beyond the stored teams is an answer, not a failure: it is printed and the status
    // stays 0.
    QTest::newRow("rang hors")
        << QStringList{"--objectif", "rang=50", "--date", "09/04/2025"} << 0
        << QStringLiteral("Objectif de l'équipe 1000, rang 50 le 09/04/2025 : rang hors des "
                          "équipes gardées\n");
    // dédé has 4 000 points and 10 days left: 1 000 ÷ 10 = 100. He gained nothing lately, so there
    // is no pace to compare with.
    QTest::newRow("plieur")
        << QStringList{"--objectif", "points=5000", "--date", "20/03/2025", "--plieur", "dédé"} << 0
        << QStringLiteral("Objectif de dédé, 5\u202F000 points le 20/03/2025 : 100 PPD requis "
                          "(PPD 7 j inconnu)\n");
    // Éric is the name the member bore before becoming [été]ricou; a goal looks for the name of
    // the latest day and doesn't find it.
    QTest::newRow("plieur absent")
        << QStringList{"--objectif", "points=5000", "--date", "20/03/2025", "--plieur", "Éric"} << 3
        << QString();
    QTest::newRow("équipe absente")
        << QStringList{"--objectif", "points=5000", "--date", "20/03/2025", "--equipe", "7"} << 3
        << QString();
    // The history ends on 10 March, so this date is already past. The status is 64, apart from the
    // 3 of a member or team that isn't found.
    QTest::newRow("date passée") << QStringList{"--objectif", "points=1500000", "--date",
                                                "01/03/2025"}
                                 << 64 << QString();
}

void TestHeadlessMonth::goals() {
    QFETCH(QStringList, args);
    QFETCH(QString, line);
    const Run run = runVemo(QStringList{QStringLiteral("--db"), m_tmp.path()} + args);
    QTEST(run.exitCode, "status");
    // The whole output is compared, so a failing row, whose line is empty, must print nothing
    // there and explain itself on the error stream.
    QCOMPARE(run.out, line);
    if (run.exitCode != 0)
        QVERIFY(!run.err.isEmpty());
}

void TestHeadlessMonth::crossings() {
    const QString path = m_tmp.dir() + QStringLiteral("/toutes.csv");
    const Run run = runVemo({QStringLiteral("--db"), m_tmp.path(), QStringLiteral("--equipes"),
                             path, QStringLiteral("--toutes")});
    QCOMPARE(run.exitCode, 0);
    // The team's own line comes first, without gap, days or date; the others follow by number of
    // days, and by rank when equal, as Delta and Epsilon at 20. Sigma, at 365 days, is still
    // inside the year.
    QCOMPARE(readAll(path),
             csv("Rang;Équipe;N°;Points;Gain 24 h;Gain 7 j;PPD 7 j;Écart;Jours;Date\n"
                 "103;Notre équipe;1000;1000000;70000;70000;10000;;;\n"
                 "105;Eta;70;900000;175000;175000;25000;100000;7;17/03/2025\n"
                 "101;Delta;40;1200000;0;0;0;200000;20;30/03/2025\n"
                 "102;Epsilon;50;1100000;35000;35000;5000;100000;20;30/03/2025\n"
                 "99;Beta;20;2050000;0;0;0;1050000;105;23/06/2025\n"
                 "98;Alpha;10;2100000;7000;7000;1000;1100000;123;11/07/2025\n"
                 "97;Sigma;16;4650000;0;0;0;3650000;365;10/03/2026\n"));
    // Six and not seven: the team's own line in the file is not counted.
    QVERIFY2(run.out.contains(QStringLiteral("6 équipes la croisent dans l'année")),
             qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TestHeadlessMonth)
#include "test_headless_month.moc"
