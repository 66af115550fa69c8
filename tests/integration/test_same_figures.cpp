// Forty days of official summaries, members and teams, imported one by one: a member renamed
// on the way, a member listed twice on the last day, an idle spell of twenty days then a
// resume, a newcomer above a milestone, a member gone. Every output says the figures of one
// table: the windows (by object name), --rapport in each format, --json, the banner's texts,
// --alertes, --tableau, --progression and the import's end message.
#include "formats/summary_file.h"
#include "history/gui/frm_historique.h"
#include "import/import_run.h"
#include "import/team_import.h"
#include "progression/gui/frm_progression.h"
#include "register/member_actions.h"
#include "report/day_report.h"
#include "report/gui/frm_rapport.h"
#include "report/report_pictures.h"
#include "store/database.h"
#include "store/settings_store.h"
#include "support/find_child.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest>

using namespace vemo;
using test::child;
using test::Run;

namespace {

constexpr quint32 kTeam = 51234;
constexpr int kLastDay = 39;
constexpr int kRenameDay = 25; // the first file with the new name

QDate dayAt(int t) {
    return QDate(2026, 11, 25).addDays(t); // day 39 is 3 January 2027
}

// The team's members on day t, as the summary lists them.
struct Donor {
    QByteArray name;
    qint64 score;
    quint32 team;
};

std::vector<Donor> donorsOn(int t) {
    std::vector<Donor> donors;
    const auto add = [&donors](const char* name, qint64 score, quint32 team = kTeam) {
        donors.push_back(Donor{name, score, team});
    };
    add("Autre_A", 9000000000 + t, 7); // other teams: ranks among all donors are not the team's
    add("Autre_B", 1500000, 7);
    add("Alice", 1000000 + 10000 * t);
    add("Bob", 500000); // never gains: no spell starts without a gain
    add(t < kRenameDay ? "Jean_Dupont" : "JeanDupont_FR", 300000 + 2000 * t);
    // Gains up to 13 December (day 18), nothing from 14 December to 2 January, then +92 106.
    add("G\xC3\xA9rard_Reprise", 200000 + 1000 * qMin(t, 18) + (t == kLastDay ? 92106 : 0));
    add("Marc", 1805000 + 5000 * t); // 2 000 000 exactly on the last day
    add("Twin", 50000 + 100 * t);
    if (t == kLastDay)
        add("Twin", 1000); // the same member twice: one member, its rows added up
    if (t < kLastDay)
        add("Parti", 40000 + 500 * t);
    if (t == kLastDay)
        add("Beno\xC3\xAEt_2027", 68695); // first seen above 50 000: no milestone
    add("anonymous", 50, 0);
    return donors;
}

QByteArray stampOf(const QDate& day) {
    static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QByteArray(weekdays[day.dayOfWeek() - 1]) + ' ' + months[day.month() - 1] + ' ' +
           QByteArray::number(day.day()).rightJustified(2, ' ') + " 10:20:01 GMT " +
           QByteArray::number(day.year());
}

QByteArray memberSummary(int t) {
    QByteArray text = stampOf(dayAt(t)) + "\nname\tscore\twu\tteam\n";
    for (const Donor& donor : donorsOn(t))
        text += donor.name + '\t' + QByteArray::number(donor.score) + '\t' +
                QByteArray::number(donor.score / 1000) + '\t' + QByteArray::number(donor.team) +
                '\n';
    return text;
}

// The official score of the team: more than its members of the day, who are not all it had.
qint64 teamScore(int t) {
    return 10000000 + 50000 * t;
}

QByteArray teamSummary(int t) {
    return stampOf(dayAt(t)) + "\nteam\tteamname\tscore\twu\n" + "7\tGrands\t9100000000\t100\n" +
           "8\tVoisins\t" + QByteArray::number(12000000 + t) + "\t50\n" +
           QByteArray::number(kTeam) + "\tLes Plieurs\t" + QByteArray::number(teamScore(t)) +
           "\t40\n" + "9\tPetits\t1000000\t10\n";
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString n(const char* digits) {
    return QString::fromUtf8(digits).replace(QLatin1Char(' '), QChar(0x202F));
}

// The one table: what every output must say of the last day.
struct Figures {
    QString day = QStringLiteral("03/01/2027");
    QString previousDay = QStringLiteral("02/01/2027");
    QString teamPoints = n("11 950 000");  // the team summary's
    QString membersTotal = n("4 701 701"); // its members' rows added up
    QString gained = n("+110 206");        // over the members there on both days
    qint64 gainedValue = 110206;
    int members = 7;
    int gainers = 5;
    int newcomers = 1;
    int departed = 1;
    QString ppd = n("50 000");
    int rank = 3;
    QString milestone = QStringLiteral("Marc");
    QString milestonePoints = n("2 000 000");
    QString newcomer = QStringLiteral("Benoît_2027");
    QString gone = QStringLiteral("Parti");
    QString resume = QStringLiteral("Reprise après 20 jours sans points : Gérard_Reprise (+") +
                     n("92 106") + QStringLiteral(" points)");
    // 7-day PPD, rounded to the nearest: Twin's 1 700 over 7 days is 242.86.
    qint64 twinPpd = 243;
};

const Figures kFigures;

} // namespace

class TestSameFigures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importEndMessages();
    void windows();
    void reportFormats_data();
    void reportFormats();
    void reportWindow();
    void json();
    void banner();
    void alerts();
    void table();
    void progression();

private:
    Run run(const QStringList& args);

    test::TempDatabase m_base;
    QString m_counts[kLastDay + 1];
};

void TestSameFigures::initTestCase() {
    writeTeamNumber(m_base.db(), kTeam);
    QCOMPARE(registerMember(m_base.db(), {12, QStringLiteral("Jean_Dupont"), std::nullopt}).outcome,
             RegistrationResult::Outcome::Registered);
    QCOMPARE(registerMember(m_base.db(), {1, QStringLiteral("Alice"), std::nullopt}).outcome,
             RegistrationResult::Outcome::Registered);
    QTemporaryDir dir;
    for (int t = 0; t <= kLastDay; ++t) {
        if (t == kRenameDay)
            QCOMPARE(renameMember(m_base.db(), 12, QStringLiteral("JeanDupont_FR")).outcome,
                     RenameResult::Outcome::Renamed);
        const QString teams = dir.filePath(QStringLiteral("daily_team_summary_%1.txt").arg(t));
        QVERIFY(writeFile(teams, teamSummary(t)));
        const TeamImportResult team = runTeamImport(m_base.db(), teams, kTeam);
        QVERIFY2(!team.refused, qPrintable(team.refusal));
        const QString members = dir.filePath(QStringLiteral("daily_user_summary_%1.txt").arg(t));
        QVERIFY(writeFile(members, memberSummary(t)));
        SummarySource source(members, kTeam);
        const ImportResult result = runImport(m_base.db(), source, RankingOrder::ByPos);
        QVERIFY2(!result.refused, qPrintable(source.refusalReason()));
        QCOMPARE(result.dateRefusal, DateRefusal::None);
        m_counts[t] = memberCountsText(result);
    }
}

Run TestSameFigures::run(const QStringList& args) {
    return test::runVemo(QStringList{QStringLiteral("--db"), m_base.path()} + args);
}

void TestSameFigures::importEndMessages() {
    // The rename day: the member is the same one under its new name.
    QVERIFY2(m_counts[kRenameDay].endsWith(QStringLiteral(
                 "Nouveaux plieurs depuis la veille : 0\nPlieurs partis depuis la veille : 0")),
             qPrintable(m_counts[kRenameDay]));
    QVERIFY2(m_counts[kLastDay].endsWith(QStringLiteral("Nouveaux plieurs depuis la veille : %1\n"
                                                        "Plieurs partis depuis la veille : %2")
                                             .arg(kFigures.newcomers)
                                             .arg(kFigures.departed)),
             qPrintable(m_counts[kLastDay]));
}

void TestSameFigures::windows() {
    FrmProgression progression(m_base.db(), nullptr);
    QCOMPARE(child<QLabel>(&progression, "nb_points_gagnes")->text(),
             QString(kFigures.gained).remove(QLatin1Char('+')));
    QCOMPARE(child<QLabel>(&progression, "nb_gagnants")->text(), QString::number(kFigures.gainers));
    QCOMPARE(child<QLabel>(&progression, "nb_nouveaux")->text(),
             QString::number(kFigures.newcomers));
    QCOMPARE(child<QLabel>(&progression, "nb_partis")->text(), QString::number(kFigures.departed));

    FrmHistorique history(m_base.db(), nullptr);
    QCOMPARE(child<QLabel>(&history, "nb_plieurs")->text(), QString::number(kFigures.members));
    QCOMPARE(child<QLabel>(&history, "nb_partis")->text(), QString::number(kFigures.departed));
    auto* milestones = child<QListWidget>(&history, "liste_jalons");
    QCOMPARE(milestones->count(), 1);
    QCOMPARE(milestones->item(0)->text(), QStringLiteral("%1 a franchi les %2 points")
                                              .arg(kFigures.milestone, kFigures.milestonePoints));
}

void TestSameFigures::reportFormats_data() {
    QTest::addColumn<QString>("file");
    for (const char* file : {"rapport.txt", "rapport.bbcode", "rapport.md", "rapport.html"})
        QTest::newRow(file) << file;
}

void TestSameFigures::reportFormats() {
    QFETCH(QString, file);
    const QString path = QDir(m_base.dir()).filePath(file);
    QCOMPARE(run({QStringLiteral("--rapport"), path}).exitCode, 0);
    // The names' and apostrophes' escapes of the formats read back.
    const QString text = QString::fromUtf8(readAll(path))
                             .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
                             .replace(QStringLiteral("\\_"), QStringLiteral("_"));
    // Each figure as its line begins and ends, whatever markup the format puts between.
    const QStringList said{
        QStringLiteral("journée du ") + kFigures.day,
        QStringLiteral("Points de l'équipe : ") + kFigures.teamPoints,
        QStringLiteral("Membres : %1").arg(kFigures.members),
        QStringLiteral("Points gagnés depuis le ") + kFigures.previousDay,
        kFigures.gained,
        QStringLiteral("Membres ayant gagné des points : %1").arg(kFigures.gainers),
        QStringLiteral("Nouveaux membres : %1").arg(kFigures.newcomers),
        QStringLiteral("Départs : %1").arg(kFigures.departed),
        QStringLiteral("Rang parmi les équipes : %1").arg(kFigures.rank),
        QStringLiteral("PPD 7 j : ") + kFigures.ppd,
        kFigures.milestonePoints + QStringLiteral(" points"),
        kFigures.newcomer,
        kFigures.gone,
    };
    for (const QString& figure : said)
        QVERIFY2(text.contains(figure), qPrintable(figure + QStringLiteral(" in:\n") + text));
    QVERIFY2(!text.contains(QStringLiteral("total des membres")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Jean_Dupont")), qPrintable(text));
    QVERIFY2(!text.contains(n("50 000 points")), qPrintable(text)); // the newcomer's
}

void TestSameFigures::reportWindow() {
    FrmRapport window(m_base.db(), nullptr);
    auto* format = child<QComboBox>(&window, "cmb_format");
    format->setCurrentIndex(format->findData(int(ReportFormat::Text)));
    auto* preview = child<QPlainTextEdit>(&window, "txt_apercu");
    const QString path = QDir(m_base.dir()).filePath(QStringLiteral("fenetre.txt"));
    QCOMPARE(run({QStringLiteral("--rapport"), path}).exitCode, 0);
    const QStringList shown = preview->toPlainText().split(QLatin1Char('\n'));
    const QStringList written = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMin(shown.size(), written.size()); ++i)
        QCOMPARE(shown[i], written[i]);
    QCOMPARE(shown.size(), written.size());
}

void TestSameFigures::json() {
    const QString path = QDir(m_base.dir()).filePath(QStringLiteral("membres.json"));
    QCOMPARE(run({QStringLiteral("--json"), path}).exitCode, 0);
    const QJsonObject feed = QJsonDocument::fromJson(readAll(path)).object();
    QCOMPARE(feed.value(QStringLiteral("points")).toInteger(), 11950000);
    QCOMPARE(feed.value(QStringLiteral("source_points")).toString(), QStringLiteral("officiel"));
    QCOMPARE(feed.value(QStringLiteral("gain_24h")).toInteger(), kFigures.gainedValue);
    QCOMPARE(feed.value(QStringLiteral("ppd_7j")).toInteger(), 50000);
    QCOMPARE(feed.value(QStringLiteral("rang")).toInteger(), kFigures.rank);
    const QJsonArray members = feed.value(QStringLiteral("membres")).toArray();
    QCOMPARE(members.size(), kFigures.members + 1);
    // name, id, rank, score, wus, team_rank, qv_ref, gain_24h, gain_7d, ppd_7d
    QCOMPARE(members[1].toArray(), (QJsonArray{QStringLiteral("Marc"), QJsonValue(), 2, 2000000,
                                               2000, 1, QJsonValue(), 5000, 35000, 5000}));
    QCOMPARE(members[2].toArray(), (QJsonArray{QStringLiteral("Alice"), QJsonValue(), 4, 1390000,
                                               1390, 2, 1, 10000, 70000, 10000}));
    QCOMPARE(members[4].toArray(), (QJsonArray{QStringLiteral("JeanDupont_FR"), QJsonValue(), 6,
                                               378000, 378, 4, 12, 2000, 14000, 2000}));
    // Twin's two rows: one member, its points and work units added up, its best rank.
    QCOMPARE(members[7].toArray(), (QJsonArray{QStringLiteral("Twin"), QJsonValue(), 9, 54900, 54,
                                               7, QJsonValue(), 1100, 1700, kFigures.twinPpd}));
}

void TestSameFigures::banner() {
    const BannerPicture banner = bannerPicture(
        readDayReport(m_base.db(), ReportTeam{kTeam, QString(), std::nullopt}), BannerColours{});
    QCOMPARE(banner.name, QStringLiteral("Les Plieurs"));
    QCOMPARE(banner.rankText(), QStringLiteral("Rang %1").arg(kFigures.rank));
    QCOMPARE(banner.figuresText(), QStringLiteral("%1 points · 24 h : %2 · PPD 7 j : %3")
                                       .arg(kFigures.teamPoints, kFigures.gained, kFigures.ppd));
}

void TestSameFigures::alerts() {
    const QString path = QDir(m_base.dir()).filePath(QStringLiteral("alertes.txt"));
    QCOMPARE(run({QStringLiteral("--alertes"), path}).exitCode, 4); // alerts listed
    const QString expected =
        QStringLiteral("Alertes du %1 : 4\n").arg(kFigures.day) + kFigures.resume +
        QStringLiteral("\nJalon franchi : %1 a dépassé %2 points\n")
            .arg(kFigures.milestone, kFigures.milestonePoints) +
        QStringLiteral("Nouveau : %1\nParti : %2\n").arg(kFigures.newcomer, kFigures.gone);
    QCOMPARE(QString::fromUtf8(readAll(path)), expected);
}

void TestSameFigures::table() {
    const QString path = QDir(m_base.dir()).filePath(QStringLiteral("tableau.csv"));
    QCOMPARE(run({QStringLiteral("--tableau"), path}).exitCode, 0);
    QList<QByteArray> rows = readAll(path).split('\n');
    rows.removeAll(QByteArray());
    QCOMPARE(rows.size(), 1 + kFigures.members);
    // Rang;Plieur;QV-ref;Points;Gain 24 h;Gain 7 j;Gain 30 j;Rang il y a 7 j;Évol. 7 j;
    // Premier jour;PPD 7 j;...
    const QList<QByteArray> twin = rows[7].trimmed().split(';');
    QCOMPARE(twin[1], QByteArray("Twin"));
    QCOMPARE(twin[3], QByteArray("54900"));
    QCOMPARE(twin[4], QByteArray("1100"));
    QCOMPARE(twin[10], QByteArray::number(kFigures.twinPpd));
    // The renamed member: one history since day 0.
    const QList<QByteArray> jean = rows[4].trimmed().split(';');
    QCOMPARE(jean[1], QByteArray("JeanDupont_FR"));
    QCOMPARE(jean[6], QByteArray("60000")); // 30 days back: day 9, under the former name
    QCOMPARE(jean[9], dayAt(0).toString(QStringLiteral("dd/MM/yyyy")).toUtf8());
    // The newcomer: no gain over 24 hours against a day it was absent from, beyond its points.
    const QList<QByteArray> benoit = rows[6].trimmed().split(';');
    QCOMPARE(benoit[1], QByteArray("Beno\xC3\xAEt_2027"));
}

void TestSameFigures::progression() {
    const QString path = QDir(m_base.dir()).filePath(QStringLiteral("progression.csv"));
    const Run done = run({QStringLiteral("--progression"), path});
    QCOMPARE(done.exitCode, 0);
    QVERIFY2(done.out.contains(QStringLiteral("points gagnés : %1 ; plieurs qui ont gagné des "
                                              "points : %2 ; nouveaux : %3 ; partis : %4")
                                   .arg(kFigures.gainedValue)
                                   .arg(kFigures.gainers)
                                   .arg(kFigures.newcomers)
                                   .arg(kFigures.departed)),
             qPrintable(done.out));
}

QTEST_MAIN(TestSameFigures)
#include "test_same_figures.moc"
