// The team history built from a generated run of team summaries (about forty days with gaps):
// what each day keeps, the ranks with their ties, the team radar's days exactly, the gains, the
// projected ranks, the standing the report shows, the members-against-team check, a day
// replaced, "Jours gardés", and the member rankings left alone.
#include "common/french_digits.h"
#include "formats/team_summary.h"
#include "import/history_recorder.h"
#include "import/team_import.h"
#include "store/team_store.h"
#include "support/bzip2_fixture.h"
#include "support/team_files.h"
#include "support/test_db.h"
#include "teams/team_csv.h"
#include "teams/team_figures.h"
#include "teams/team_standing.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;
using namespace teamfixture;

namespace {

// Imports the team files of the days up to last; every third one compressed.
void importDays(test::TempDatabase& base, int last, int first = 0) {
    QTemporaryDir dir;
    for (int d = first; d <= last; ++d) {
        if (!isTeamDay(d))
            continue;
        const QByteArray text = teamFile(d);
        const bool compressed = d % 3 == 0;
        const QString path =
            dir.filePath(QStringLiteral("jour%1.txt%2")
                             .arg(d)
                             .arg(compressed ? QStringLiteral(".bz2") : QString()));
        QVERIFY(writeFile(path, compressed ? test::bzip2Compress(text, 1) : text));
        const TeamImportResult result = runTeamImport(base.db(), path, kTeam);
        QVERIFY2(!result.refused, qPrintable(result.refusal));
        QCOMPARE(result.day, dayAt(d));
        QCOMPARE(result.skipped, 1); // the line that no record completes
    }
}

const TeamDayRow* rowOf(const StoredTeamDay& day, quint32 team) {
    for (const TeamDayRow& row : day.rows) {
        if (row.team == team)
            return &row;
    }
    return nullptr;
}

// A team's rank that day, -1 when the day does not hold it.
int rankOf(const StoredTeamDay& day, quint32 team) {
    const TeamDayRow* row = rowOf(day, team);
    return row ? row->rank : -1;
}

QString optional(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QStringLiteral("-");
}

// rank|team|score|gain24|gain7|ppd7|gap|days|date
QStringList radarRows(const TeamFigures& figures) {
    QStringList rows;
    for (const TeamLine& line : figures.radar)
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                    .arg(line.rank)
                    .arg(line.team)
                    .arg(line.score)
                    .arg(optional(line.gain24), optional(line.gain7), optional(line.ppd7),
                         optional(line.gap), closeTimeText(line.close),
                         line.closeDay ? line.closeDay->toString(Qt::ISODate) : QString());
    return rows;
}

QString localDateText(int d) {
    return QDateTime(dayAt(d), QTime(10, 20, 1), Qt::UTC)
        .toLocalTime()
        .toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

class TestTeamHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void daysKept();
    void ranksAndTies();
    void followedTeams();
    void radar();
    void cardFigures();
    void projectedRanks_data();
    void projectedRanks();
    void csvBytes();
    void standing_data();
    void standing();
    void dayReplaced();
    void daysKeptSetting();
    void memberRankingsUntouched();
    void membersAgainstTeam_data();
    void membersAgainstTeam();
    void refusedFileChangesNothing();

private:
    std::unique_ptr<test::TempDatabase> m_base;
};

void TestTeamHistory::initTestCase() {
    m_base = std::make_unique<test::TempDatabase>();
    writeFollowedTeams(m_base->db(), {5, 290, 999999});
    importDays(*m_base, kLastDay);
}

void TestTeamHistory::daysKept() {
    const std::vector<StoredTeamDay> days = readTeamDays(m_base->db());
    QCOMPARE(int(days.size()), 38);
    QCOMPARE(days.front().head.day, dayAt(0));
    QCOMPARE(days.back().head.day, dayAt(kLastDay));
    QCOMPARE(days.back().head.ownTeam, kTeam);
    QCOMPARE(days.back().head.teamCount, 300);
    QCOMPARE(days.back().head.dateText, localDateText(kLastDay));
    for (const StoredTeamDay& day : days) {
        // The team, 100 on each side, the followed teams outside them (999999 is nowhere).
        QVERIFY(rowOf(day, kTeam));
        QCOMPARE(int(day.rows.size()), 203);
        QVERIFY(!rowOf(day, 0));
        QVERIFY(!rowOf(day, 999999));
    }
    // Team 280 comes from far behind into the kept run.
    QVERIFY(!rowOf(days.front(), 280));
    QVERIFY(rowOf(days.back(), 280));
    QCOMPARE(readTeamNames(m_base->db()).value(kTeam), QStringLiteral("jan_from_\njan from md"));
    QCOMPARE(readTeamNames(m_base->db()).value(151), QStringLiteral("discworld\n"));
    QCOMPARE(readTeamNames(m_base->db()).value(152), QStringLiteral("772"));
}

void TestTeamHistory::ranksAndTies() {
    const StoredTeamDay latest = readTeamDays(m_base->db()).back();
    // 137 teams above 138 and 160, which tie; 139 then comes third after them.
    QCOMPARE(rankOf(latest, 138), 138);
    QCOMPARE(rankOf(latest, 160), 138);
    QCOMPARE(rankOf(latest, 139), 140);
    QCOMPARE(rankOf(latest, kTeam), 143);
    QCOMPARE(rankOf(latest, 200), rankOf(latest, 201));
    QCOMPARE(latest.head.ownPlace, 143);
    // In the day's order: score descending, then number.
    for (size_t i = 1; i < latest.rows.size(); ++i) {
        const TeamDayRow& a = latest.rows[i - 1];
        const TeamDayRow& b = latest.rows[i];
        QVERIFY(a.score > b.score || (a.score == b.score && a.team < b.team));
    }
}

void TestTeamHistory::followedTeams() {
    const StoredTeamDay latest = readTeamDays(m_base->db()).back();
    QCOMPARE(rankOf(latest, 5), 5);
    QCOMPARE(rowOf(latest, 5)->score, 395 * 100000 + 10000 * kLastDay);
    QCOMPARE(rankOf(latest, 290), 291); // 300 is above it too
    QCOMPARE(rowOf(latest, 290)->wu, 290 + kLastDay);
}

void TestTeamHistory::radar() {
    const TeamFigures figures = teamFigures(readTeamHistory(m_base->db(), kTeam));
    QVERIFY(figures.known);
    // day7 is day 36, 8 days before the latest: a 7-day gain is 8 days of points.
    //   141: 20 000 ahead, the team gains 160 000 more: ⌈20 000 × 8 ÷ 160 000⌉ = 1
    //   140: 120 000 ahead: ⌈6⌉ = 6;  139: 220 000: ⌈11⌉ = 11;  138: 320 000: 16
    //   160 gains faster than the team: never;  300, behind, gains 80 000 more: ⌈2⌉ = 2
    const QStringList expected = {
        "138|138|26640000|10000|80000|10000|320000|16|2026-08-30",
        "138|160|26640000|60000|480000|60000|320000|jamais|",
        "140|139|26540000|10000|80000|10000|220000|11|2026-08-25",
        "141|140|26440000|10000|80000|10000|120000|6|2026-08-20",
        "142|141|26340000|10000|80000|10000|20000|1|2026-08-15",
        "143|150|26320000|30000|240000|30000|-||",
        "144|300|26300000|40000|320000|40000|20000|2|2026-08-16",
        "145|142|26240000|10000|80000|10000|80000|jamais|",
        "146|143|26140000|10000|80000|10000|180000|jamais|",
        "147|144|26040000|10000|80000|10000|280000|jamais|",
        "148|145|25940000|10000|80000|10000|380000|jamais|",
    };
    QCOMPARE(radarRows(figures), expected);

    // A followed team far from the run kept around the team has no known neighbours: alone.
    const TeamFigures far = teamFigures(readTeamHistory(m_base->db(), 5));
    QVERIFY(far.known);
    QCOMPARE(radarRows(far), QStringList{"5|5|39940000|10000|80000|10000|-||"});
}

void TestTeamHistory::cardFigures() {
    const TeamFigures figures = teamFigures(readTeamHistory(m_base->db(), kTeam));
    QCOMPARE(figures.latest, dayAt(kLastDay));
    QCOMPARE(figures.own.rank, 143);
    QCOMPARE(figures.own.score, 26320000);
    // Rank 143 on day 43 too, 144 on day 36.
    QCOMPARE(figures.rankChange24, std::optional<qint64>(0));
    QCOMPARE(figures.rankChange7, std::optional<qint64>(1));
    QCOMPARE(figures.own.gain24, std::optional<qint64>(30000));
    QCOMPARE(figures.own.gain7, std::optional<qint64>(240000));
    QCOMPARE(figures.own.gain30, std::optional<qint64>(900000));
    QCOMPARE(figures.own.ppd7, std::optional<qint64>(30000));
    QCOMPARE(figures.own.name, QStringLiteral("jan_from_\njan from md"));
    QVERIFY(figures.consistency.isEmpty());

    const std::vector<TeamChartDay> chart = teamChartDays(readTeamHistory(m_base->db(), kTeam));
    QCOMPARE(int(chart.size()), 38);
    QVERIFY(!chart.front().gained);
    // Day 5 follows day 2: 90 000 over three days.
    QCOMPARE(chart[3].day, dayAt(5));
    QCOMPARE(chart[3].gained, std::optional<qint64>(30000));
    QCOMPARE(chart.back().rank, 143);
}

void TestTeamHistory::projectedRanks_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<qint64>("rank");
    // 42 teams above the kept ones stay above. In one day 141 ties the team (not above it);
    // in 7, 140 and 141 fall behind it while 300 and 280 pass it; in 30, the team has passed
    // 136 to 141 and 300, 280 and 160 are above it.
    QTest::newRow("24 h") << 1 << qint64(142);
    QTest::newRow("7 days") << 7 << qint64(143);
    QTest::newRow("30 days") << 30 << qint64(139);
}

void TestTeamHistory::projectedRanks() {
    QFETCH(int, days);
    QFETCH(qint64, rank);
    QCOMPARE(projectedRank(readTeamHistory(m_base->db(), kTeam), days),
             std::optional<qint64>(rank));
}

void TestTeamHistory::csvBytes() {
    const QByteArray csv = teamRadarCsv(teamFigures(readTeamHistory(m_base->db(), kTeam)));
    const QByteArray expected =
        "\xEF\xBB\xBFRang;\xC3\x89quipe;N\xC2\xB0;Points;Gain 24 h;Gain 7 j;PPD 7 j;"
        "\xC3\x89"
        "cart;Jours;Date\r\n"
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
    QCOMPARE(csv, expected);
}

void TestTeamHistory::standing_data() {
    QTest::addColumn<int>("last");
    QTest::addColumn<qint64>("rank");
    QTest::addColumn<QList<quint32>>("passed");
    QTest::addColumn<QList<quint32>>("passedBy");
    // Day 45: the team ties 141 (which stays ahead by its number); day 46 it passes it.
    // Day 47: 300, tied on day 46 and behind by its number, passes the team.
    QTest::newRow("day 44") << 44 << qint64(143) << QList<quint32>{} << QList<quint32>{};
    QTest::newRow("day 46") << 46 << qint64(142) << QList<quint32>{141} << QList<quint32>{};
    QTest::newRow("day 47") << 47 << qint64(143) << QList<quint32>{} << QList<quint32>{300};
}

void TestTeamHistory::standing() {
    QFETCH(int, last);
    QFETCH(qint64, rank);
    QFETCH(QList<quint32>, passed);
    QFETCH(QList<quint32>, passedBy);
    test::TempDatabase base;
    importDays(base, last, 30);
    const TeamStanding standing = teamStanding(base.db(), kTeam);
    QVERIFY(standing.known);
    QCOMPARE(standing.day, dayAt(last));
    QCOMPARE(standing.rank, rank);
    QCOMPARE(standing.teamCount, 300);
    QCOMPARE(standing.ppd7, std::optional<qint64>(30000));
    QList<quint32> passedTeams;
    for (const TeamPassing& team : standing.passed)
        passedTeams << team.team;
    QList<quint32> passedByTeams;
    for (const TeamPassing& team : standing.passedBy)
        passedByTeams << team.team;
    QCOMPARE(passedTeams, passed);
    QCOMPARE(passedByTeams, passedBy);
    QVERIFY(!teamStanding(base.db(), 999).known);
}

void TestTeamHistory::dayReplaced() {
    test::TempDatabase base;
    importDays(base, 2);
    // Day 2 again, the team's score changed: the day is replaced, not added.
    QByteArray text = teamFile(2);
    text.replace("\t25060000\t", "\t25070000\t");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("again.txt"));
    QVERIFY(writeFile(path, text));
    const TeamImportResult result = runTeamImport(base.db(), path, kTeam);
    QVERIFY(!result.refused);
    QVERIFY(result.replaced);
    const std::vector<StoredTeamDay> days = readTeamDays(base.db());
    QCOMPARE(int(days.size()), 3);
    QCOMPARE(rowOf(days.back(), kTeam)->score, 25070000);
}

void TestTeamHistory::daysKeptSetting() {
    test::TempDatabase base;
    importDays(base, 33);
    base.exec(QStringLiteral("UPDATE parms SET jours_gardes = 10"));
    importDays(base, kLastDay, 34);
    // 34 to 44 without 37; 34 is exactly 10 days before the latest day and stays.
    const std::vector<QDate> days = readTeamDayDates(base.db());
    QCOMPARE(int(days.size()), 10);
    QCOMPARE(days.front(), dayAt(34));

    // A member import prunes the team days by the same setting.
    base.exec(QStringLiteral("UPDATE parms SET jours_gardes = 3"));
    {
        Transaction transaction(base.db());
        HistoryRecorder members(base.db());
        DayRow row;
        row.pos = 1;
        row.plieur = QStringLiteral("Alice");
        row.points = QStringLiteral("100");
        row.wu = QStringLiteral("1");
        members.add(row);
        QVERIFY(members.finish(QStringLiteral("14/08/2026 12:00")).written);
        transaction.commit();
    }
    QCOMPARE(readTeamDayDates(base.db()).front(), dayAt(41));
}

void TestTeamHistory::memberRankingsUntouched() {
    test::TempDatabase base;
    base.fillRanking(QStringLiteral("vemo_jour"), 3);
    base.fillRanking(QStringLiteral("vemo_hier"), 2);
    base.exec(QStringLiteral("UPDATE \"date-vemo-j\" SET date = '13/08/2026 12:00'"));
    const QString today = base.dump(QStringLiteral("vemo_jour"));
    const QString yesterday = base.dump(QStringLiteral("vemo_hier"));
    importDays(base, 2);
    QCOMPARE(base.dump(QStringLiteral("vemo_jour")), today);
    QCOMPARE(base.dump(QStringLiteral("vemo_hier")), yesterday);
    QCOMPARE(base.dump(QStringLiteral("date-vemo-j")), QStringLiteral("13/08/2026 12:00"));
    QCOMPARE(base.count(QStringLiteral("historique_jours")), 0);
}

void TestTeamHistory::membersAgainstTeam_data() {
    QTest::addColumn<qint64>("memberPoints");
    QTest::addColumn<bool>("sameHour");
    QTest::addColumn<bool>("warned");
    // The team's score is 26 320 000, its PPD 7 j 30 000: an hour of it is 1 250 points.
    QTest::newRow("members above the team by one hour and a point")
        << qint64(26321251) << true << true;
    QTest::newRow("members above the team by one hour") << qint64(26321250) << true << false;
    QTest::newRow("members above the team by a minute's points")
        << qint64(26320001) << true << false;
    QTest::newRow("members equal to the team") << qint64(26320000) << true << false;
    QTest::newRow("another hour's members") << qint64(26330000) << false << false;
}

void TestTeamHistory::membersAgainstTeam() {
    QFETCH(qint64, memberPoints);
    QFETCH(bool, sameHour);
    QFETCH(bool, warned);
    test::TempDatabase base;
    importDays(base, kLastDay, 36); // from the day the PPD 7 j looks back to
    base.exec(QStringLiteral("INSERT INTO historique_jours (num, jour, premiere, lignes, "
                             "points, plieurs) VALUES (1, '2026-08-14', 1, 0, %1, x'')")
                  .arg(memberPoints));
    const QString date = sameHour ? localDateText(kLastDay) : QStringLiteral("14/08/2026 23:59");
    base.exec(QStringLiteral("UPDATE \"date-vemo-j\" SET date = '%1'").arg(date));
    const QString warning = teamConsistencyWarning(base.db());
    QCOMPARE(!warning.isEmpty(), warned);
    if (warned)
        QVERIFY2(warning.contains(frenchDigits(memberPoints)) &&
                     warning.contains(frenchCount(memberPoints - 26320000, u"point", u"points") +
                                      QStringLiteral(" de plus")),
                 qPrintable(warning));
}

void TestTeamHistory::refusedFileChangesNothing() {
    test::TempDatabase base;
    importDays(base, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sans_equipe.txt"));
    QVERIFY(writeFile(path, teamFile(2)));
    const TeamImportResult result = runTeamImport(base.db(), path, 123456);
    QVERIFY(result.refused);
    QVERIFY(result.refusal.contains(QStringLiteral("123456")));
    QCOMPARE(int(readTeamDays(base.db()).size()), 2);
    // Without a team number anywhere, the file is refused and says where to give one.
    const TeamImportResult noTeam = runTeamImport(base.db(), path, std::nullopt);
    QVERIFY(noTeam.refused);
    QVERIFY(noTeam.refusal.contains(QStringLiteral("--equipe N")));
}

QTEST_GUILESS_MAIN(TestTeamHistory)
#include "test_team_history.moc"
