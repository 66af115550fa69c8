// The month's leaderboard, the active members, the sub-teams, the goals and the crossings of
// the team on one generated history of three months with gaps (support/month_fixture.h),
// checked against rows worked out by hand.
#include "common/code_point_order.h"
#include "common/sub_team_pattern.h"
#include "history/active_counts.h"
#include "history/member_table.h"
#include "history/sub_teams.h"
#include "month/month_csv.h"
#include "month/month_ranking.h"
#include "report/day_report.h"
#include "report/report_document.h"
#include "report/report_formats.h"
#include "store/sub_team_setting.h"
#include "support/month_fixture.h"
#include "support/test_db.h"
#include "teams/goal_planner.h"
#include "teams/team_crossings.h"
#include "teams/team_figures.h"

#include <QtTest>

using namespace vemo;

namespace {

// The program's CSV from rows written with ';' and '\n'.
QByteArray csv(const char* rows) {
    // Lets the expected rows stay readable; the byte order mark and the CR LF line ends are added
    // here, in one place.
    return QByteArray("\xEF\xBB\xBF") + QByteArray(rows).replace("\n", "\r\n");
}

// Compares the exact name of the latest day, case and accents included. The pointer leads into the
// table's own rows: it holds as long as they are not changed or destroyed, and is null when nobody
// bears the name.
const MemberRow* memberNamed(const MemberTable& table, const QString& name) {
    for (const MemberRow& row : table.rows) {
        if (row.plieur == name)
            return &row;
    }
    return nullptr;
}

} // namespace

// The tests read one shared database and one table taken from it. Those that need a shorter
// history, an empty one or a stored pattern build a database of their own, so that the shared
// figures don't depend on the order of the tests.
class TestMonthFigures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void months();
    void leaderboard_data();
    void leaderboard();
    void teamMonth_data();
    void teamMonth();
    void monthOutsideHistory();
    void movementTexts();
    void codePointTies();
    void activeCounts();
    void activeCountsUnknownOnShortHistory();
    void subTeams();
    void subTeamPattern_data();
    void subTeamPattern();
    void teamGoals_data();
    void teamGoals();
    void memberGoals_data();
    void memberGoals();
    void crossings();
    void reportSections();

private:
    test::TempDatabase m_tmp;
    // A snapshot taken at the end of initTestCase(): a day written to m_tmp afterwards would not
    // appear in it, and the two would disagree.
    MemberTable m_table;
};

void TestMonthFigures::initTestCase() {
    monthfixture::writeMonthHistory(m_tmp.db());
    monthfixture::writeMonthTeams(m_tmp.db());
    m_tmp.exec(QStringLiteral("INSERT INTO plieurs VALUES (3, '[ABC]alice', '')"));
    m_tmp.exec(QStringLiteral("INSERT INTO plieurs VALUES (7, '[été]ricou', '')"));
    m_tmp.exec(QStringLiteral("INSERT INTO plieurs_noms VALUES (7, 'Éric', '')"));
    // Comes last, once the days and the names are in place, since the table isn't read again.
    m_table = readMemberTable(m_tmp.db());
}

void TestMonthFigures::months() {
    const std::vector<QDate>& dates = monthfixture::days();
    const std::vector<QDate> expected = {QDate(2025, 1, 1), QDate(2025, 2, 1), QDate(2025, 3, 1)};
    // Each month is given by its first day, even though the history starts on 10 January; the gaps
    // between days don't matter, nor do several days in one month. The order is oldest first.
    QCOMPARE(historyMonths(dates), expected);
    QCOMPARE(monthName(QDate(2025, 2, 1)), QStringLiteral("février 2025"));
}

void TestMonthFigures::leaderboard_data() {
    // Any day can stand for its month: the rows pass the 15th, the 1st and the 31st.
    QTest::addColumn<QDate>("month");
    QTest::addColumn<QDate>("base");
    QTest::addColumn<QDate>("end");
    // Empty when a history day precedes the month, since the gain then covers the month from its
    // start.
    QTest::addColumn<QString>("partial");
    QTest::addColumn<QByteArray>("bytes");

    // No day before January: its first day is its base, everyone "nouveau"; three tie.
    QTest::newRow("janvier") << QDate(2025, 1, 15) << QDate(2025, 1, 10) << QDate(2025, 1, 31)
                             << QStringLiteral("partiel (depuis le 10/01)")
                             << csv("Rang;Évol.;Plieur;QV-ref;Points du mois;Points;Jours actifs\n"
                                    "1;nouveau;[ABC]alice;3;600;1600;3\n"
                                    "1;nouveau;[XYZ]zoé;;600;600;2\n"
                                    "1;nouveau;dédé;;600;3600;2\n"
                                    "4;nouveau;Éric;7;150;2150;3\n"
                                    "5;nouveau;[abc]bob;;100;5100;1\n");
    // Base 31 January; chloé joins on the 5th; Éric renamed [été]ricou on the 14th is one
    // member; twin listed twice on the 28th adds up.
    QTest::newRow("février") << QDate(2025, 2, 1) << QDate(2025, 1, 31) << QDate(2025, 2, 28)
                             << QString()
                             << csv("Rang;Évol.;Plieur;QV-ref;Points du mois;Points;Jours actifs\n"
                                    "1;=;[ABC]alice;3;900;2500;4\n"
                                    "1;nouveau;[Xyz]chloé;;900;900;3\n"
                                    "1;+4;[abc]bob;;900;6000;2\n"
                                    "4;=;[été]ricou;7;600;2750;4\n"
                                    "5;-4;dédé;;400;4000;4\n"
                                    "6;-5;[XYZ]zoé;;300;900;3\n"
                                    "7;nouveau;twin;;50;450;1\n");
    // Base 28 February over a gap; dédé and ivan gain nothing and are not listed.
    QTest::newRow("mars") << QDate(2025, 3, 31) << QDate(2025, 2, 28) << QDate(2025, 3, 10)
                          << QString()
                          << csv("Rang;Évol.;Plieur;QV-ref;Points du mois;Points;Jours actifs\n"
                                 "1;=;[ABC]alice;3;500;3000;2\n"
                                 "2;+2;[été]ricou;7;350;3100;2\n"
                                 "3;nouveau;[XYZ]yann;;300;300;2\n"
                                 "3;+3;[XYZ]zoé;;300;1200;2\n"
                                 "5;-4;[Xyz]chloé;;100;1000;2\n"
                                 "5;-4;[abc]bob;;100;6100;1\n"
                                 "7;nouveau;[ÉTÉ]ugo;;50;50;1\n"
                                 "8;-1;twin;;10;460;1\n");
}

void TestMonthFigures::leaderboard() {
    QFETCH(QDate, month);
    const MonthRanking ranking = readMonthRanking(m_tmp.db(), month);
    // Checked before the rest: the dates and rows mean something only for a month that has days in
    // the history.
    QVERIFY(ranking.known);
    QTEST(ranking.base, "base");
    QTEST(ranking.end, "end");
    QTEST(partialText(ranking), "partial");
    QTEST(monthCsv(ranking), "bytes");
}

void TestMonthFigures::teamMonth_data() {
    QTest::addColumn<QDate>("month");
    // The members' sum is used when the team lacks a day at an end of the period. For February it
    // is 3 × 900 + 600 + 400 + 300 + 50 = 4 050.
    QTest::addColumn<qint64>("points");
    QTest::addColumn<bool>("fromMembers");
    // Ranks are held as text so that an empty string can stand for an unknown one, which a zero
    // would hide.
    QTest::addColumn<QString>("rank");
    QTest::addColumn<QString>("rankChange");
    QTest::addColumn<QString>("member");
    // No team day on 31 January: the members' sum.
    QTest::newRow("février") << QDate(2025, 2, 1) << qint64(4050) << true << "104"
                             << ""
                             << "[ABC]alice";
    // The team has its own days at both ends here, so its gain is taken from them; the members'
    // rows for March add up to 1 710 only. The rank goes from 104 to 103, and a change of 1 means
    // one place up.
    QTest::newRow("mars") << QDate(2025, 3, 1) << qint64(100000) << false << "103"
                          << "1"
                          << "[ABC]alice";
    QTest::newRow("janvier") << QDate(2025, 1, 1) << qint64(2050) << true << ""
                             << ""
                             << "[ABC]alice";
}

void TestMonthFigures::teamMonth() {
    QFETCH(QDate, month);
    MonthRanking ranking = readMonthRanking(m_tmp.db(), month);
    // The second step: it fills ranking.team on a ranking already read, whose member rows supply
    // the sum and the member of the month.
    addTeamMonth(ranking, readTeamHistory(m_tmp.db(), monthfixture::kTeam));
    const auto text = [](const std::optional<qint64>& value) {
        return value ? QString::number(*value) : QString();
    };
    // The -1 marks points that are missing; no data row expects it, so a missing value fails
    // instead of passing for zero.
    QTEST(ranking.team.points.value_or(-1), "points");
    QTEST(ranking.team.pointsFromMembers, "fromMembers");
    QTEST(text(ranking.team.rank), "rank");
    QTEST(text(ranking.team.rankChange), "rankChange");
    QTEST(ranking.team.memberOfMonth, "member");
}

void TestMonthFigures::monthOutsideHistory() {
    // April comes after the last day, 10 March. The ranking is returned as unknown, and its CSV is
    // still a valid file with a header.
    const MonthRanking ranking = readMonthRanking(m_tmp.db(), QDate(2025, 4, 1));
    QVERIFY(!ranking.known);
    QCOMPARE(monthCsv(ranking),
             csv("Rang;Évol.;Plieur;QV-ref;Points du mois;Points;Jours actifs\n"));
    // A database without a single day has to give the same answer as a month outside the history.
    test::TempDatabase empty;
    QVERIFY(!readMonthRanking(empty.db(), QDate(2025, 4, 1)).known);
}

void TestMonthFigures::movementTexts() {
    MonthLine line;
    line.rank = 4;
    // No previous rank has been set yet: that absence, and not a value of zero, is what makes a
    // member new.
    QCOMPARE(movementText(line), QStringLiteral("nouveau"));
    line.previousRank = 7;
    // Previous rank minus present rank: 7 - 4 = 3 places up. The CSV writes the same figure with a
    // sign in place of the arrow.
    QCOMPARE(movementText(line), QStringLiteral("▲3"));
    QCOMPARE(movementCsv(line), QStringLiteral("+3"));
    line.previousRank = 2;
    // 2 - 4 = -2: the text shows the size after a down arrow, the CSV keeps the minus.
    QCOMPARE(movementText(line), QStringLiteral("▼2"));
    QCOMPARE(movementCsv(line), QStringLiteral("-2"));
    line.previousRank = 4;
    QCOMPARE(movementText(line), QStringLiteral("="));
}

void TestMonthFigures::codePointTies() {
    // U+1F600 is written with two UTF-16 units that sort below U+FF21; code points do not.
    QVERIFY(codePointLess(QStringLiteral("\uFF21"), QString::fromUcs4(U"\U0001F600")));
    // The reverse must be false as well: a comparison used for sorting may not hold both ways.
    QVERIFY(!codePointLess(QString::fromUcs4(U"\U0001F600"), QStringLiteral("\uFF21")));
    // Capitals come before small letters, U+005A against U+0061: neither case nor language plays a
    // part, unlike the French order used when the window sorts by name.
    QVERIFY(codePointLess(QStringLiteral("Z"), QStringLiteral("a")));
    // When one text begins the other, the shorter comes first.
    QVERIFY(codePointLess(QStringLiteral("ab"), QStringLiteral("abc")));
}

void TestMonthFigures::activeCounts() {
    // The latest day 10 March; day7 3 March; day30 5 February; day50 12 January.
    const ActiveCounts counts = readActiveCounts(m_tmp.db(), m_table);
    QCOMPARE(counts.members, 10);
    // twin is left out although March gives it 10 points: the count starts at 3 March, and those
    // points came between 28 February and that day.
    QCOMPARE(counts.active7, std::optional<qint64>(7));  // all but dédé, twin and ivan
    // dédé and twin come back in: their gains of February lie within the 50 days.
    QCOMPARE(counts.active50, std::optional<qint64>(9)); // all but ivan
    QCOMPARE(counts.new30, std::optional<qint64>(2));    // yann and ugo
    QCOMPARE(activeCountsText(counts),
             QStringLiteral("Membres 10 · actifs 7 j 7 · actifs 50 j 9 · nouveaux 30 j 2"));
}

void TestMonthFigures::activeCountsUnknownOnShortHistory() {
    test::TempDatabase tmp;
    // Days 8 and 9 are 3 and 10 March, just seven days apart: enough for the 7-day count and
    // nothing longer.
    monthfixture::writeMemberDay(tmp.db(), 8);
    monthfixture::writeMemberDay(tmp.db(), 9);
    const MemberTable table = readMemberTable(tmp.db());
    const ActiveCounts counts = readActiveCounts(tmp.db(), table);
    QCOMPARE(counts.members, 10);
    QCOMPARE(counts.active7, std::optional<qint64>(7));
    // Unknown, not zero: there is no day far enough back to compare with, and a zero would claim
    // that nobody was active. The text shows it as a dash.
    QCOMPARE(counts.active50, std::nullopt);
    QCOMPARE(counts.new30, std::nullopt);
    QCOMPARE(activeCountsText(counts),
             QStringLiteral("Membres 10 · actifs 7 j 7 · actifs 50 j — · nouveaux 30 j —"));
}

void TestMonthFigures::subTeams() {
    const SubTeamPattern pattern = compileSubTeamPattern(QStringLiteral("^\\[(\\w+)\\]"));
    // Has to pass before the next line: the expression is dereferenced there, and it is unset when
    // the pattern is refused.
    QVERIFY2(pattern.expression, qPrintable(pattern.problem));
    // The namespace is spelled out because this test method bears the same name and would hide the
    // function.
    const std::vector<SubTeam> teams = vemo::subTeams(m_table, *pattern.expression);
    // ÉTÉ: ugo, new on the latest day, counts in the points but in neither gain; 200 ÷ 7
    // is 28.6: 29.
    QCOMPARE(subTeamCsv(teams),
             csv("Rang;Sous-équipe;Membres;Actifs 7 j;Points;Gain 24 h;Gain 7 j;PPD 7 j\n"
                 "1;ABC;3;2;9800;500;500;71\n"
                 "2;ÉTÉ;2;2;3150;200;200;29\n"
                 "3;XYZ;3;3;2500;450;450;64\n"));
    QStringList abc;
    // The rows are indexes into the table the sub-teams were built from, so they can be read back
    // only with that same table.
    for (int row : teams.front().rows)
        abc << m_table.rows[size_t(row)].plieur;
    QCOMPARE(abc, QStringList({"[ABC]alice", "[abc]bob", "[abc]ivan"}));
}

void TestMonthFigures::subTeamPattern_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("problemStart");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subTeam");
    // The name returned is in capitals, which is what brings [abc] and [ABC] together.
    QTest::newRow("crochets") << "^\\[(\\w+)\\]" << true << ""
                              << "[abc]ann"
                              << "ABC";
    // Here \w has to match é, and the capitals have to go beyond ASCII: with ASCII rules alone
    // this name would have no sub-team.
    QTest::newRow("accents") << "^\\[(\\w+)\\]" << true << ""
                             << "[été]x"
                             << "ÉTÉ";
    // A name the pattern doesn't match gives an empty sub-team; it is not an error.
    QTest::newRow("sans") << "^\\[(\\w+)\\]" << true << ""
                          << "solo"
                          << "";
    // The group may sit anywhere in the name, here after the last underscore.
    QTest::newRow("suffixe") << "_(\\w+)$" << true << ""
                             << "bob_fr"
                             << "FR";
    // The pattern is well formed but captures nothing, so there would be no text to name the
    // sub-team with.
    QTest::newRow("aucun groupe")
        << "^\\[\\w+\\]" << false
        << "Le motif des sous-équipes doit avoir exactement un groupe de capture"
        << ""
        << "";
    // With two groups the choice of the name would be ambiguous, so the pattern is refused, with
    // the same message as for none.
    QTest::newRow("deux groupes")
        << "^\\[(\\w+)\\](\\w)" << false
        << "Le motif des sous-équipes doit avoir exactement un groupe de capture"
        << ""
        << "";
    // The pattern has seven characters and the fault is found after the last one; counted from 1,
    // that is character 8.
    QTest::newRow("illisible") << "^\\[(\\w+" << false
                               << "Le motif des sous-équipes ne se lit pas : missing closing "
                                  "parenthesis (caractère 8)."
                               << ""
                               << "";
}

void TestMonthFigures::subTeamPattern() {
    QFETCH(QString, pattern);
    QFETCH(bool, accepted);
    QFETCH(QString, problemStart);
    const SubTeamPattern compiled = compileSubTeamPattern(pattern);
    // Together with the next check: an accepted pattern has an expression and no problem, a
    // refused one a problem and no expression.
    QCOMPARE(bool(compiled.expression), accepted);
    QCOMPARE(compiled.problem.isEmpty(), accepted);
    if (!accepted)
        QVERIFY2(compiled.problem.startsWith(problemStart), qPrintable(compiled.problem));
    QFETCH(QString, name);
    if (accepted)
        QTEST(subTeamOf(*compiled.expression, name), "subTeam");
}

void TestMonthFigures::teamGoals_data() {
    // The kind travels as an int, a type QtTest handles without any registration, and teamGoals()
    // casts it back to the enum.
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("line");
    const int points = int(Goal::Kind::Points);
    const int rank = int(Goal::Kind::Rank);
    // 1 000 000 points at 10 000 a day, 20 days to go.
    QTest::newRow("points") << points << qint64(1500000) << QDate(2025, 3, 30)
                            << QStringLiteral("25\u202F000 PPD requis (2,5 × le PPD 7 j)");
    // The team already has 1 000 000, so the target lies behind it and no daily figure is given.
    QTest::newRow("points atteints")
        << points << qint64(900000) << QDate(2025, 3, 30) << QStringLiteral("déjà atteint");
    // Gamma, 2 000 000 at 20 000 a day, will have 2 600 000 in 30 days.
    QTest::newRow("rang 100") << rank << qint64(100) << QDate(2025, 4, 9)
                              << QStringLiteral("53\u202F334 PPD requis (5,3 × le PPD 7 j)");
    // Delta, 1 200 000 and idle, is passed by then at the team's own pace.
    QTest::newRow("rang 101 à son rythme")
        << rank << qint64(101) << QDate(2025, 4, 9) << QStringLiteral("déjà atteint");
    // 103 is the rank the team holds now, and its own pace is enough to keep it until that date.
    QTest::newRow("rang tenu") << rank << qint64(103) << QDate(2025, 4, 9)
                               << QStringLiteral("déjà atteint");
    QTest::newRow("rang hors") << rank << qint64(50) << QDate(2025, 4, 9)
                               << QStringLiteral("rang hors des équipes gardées");
    // The date is the latest history day itself. It is refused too: no days would be left to
    // divide the missing points by.
    QTest::newRow("date passée")
        << points << qint64(1500000) << QDate(2025, 3, 10)
        << QStringLiteral("la date doit suivre le 10/03/2025, dernier jour de l'historique");
}

void TestMonthFigures::teamGoals() {
    QFETCH(int, kind);
    QFETCH(qint64, value);
    QFETCH(QDate, date);
    const Goal goal{Goal::Kind(kind), value, date};
    const LatestTeamLines teams = latestTeamLines(readTeamHistory(m_tmp.db(), monthfixture::kTeam));
    // A negative index means that the team has no line on the latest day. Cast to size_t
    // unchecked, it would read far outside the vector.
    QVERIFY(teams.own >= 0);
    const TeamLine& own = teams.lines[size_t(teams.own)];
    // A points goal needs the score and pace of the team alone; a rank goal needs the other teams
    // as well, to foresee who will hold the rank on that date.
    const GoalOutcome outcome = goal.kind == Goal::Kind::Points
                                    ? pointsGoal(own.score, own.ppd7, teams.latest, goal)
                                    : rankGoal(teams, goal);
    QTEST(goalText(outcome), "line");
}

void TestMonthFigures::memberGoals_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<QString>("line");
    // chloé: 1 000 points, 50 over the 7 days (7 a day); dédé idle.
    QTest::newRow("chloé") << QStringLiteral("[Xyz]chloé") << qint64(1500)
                           << QStringLiteral("50 PPD requis (7,1 × le PPD 7 j)");
    // From 10 to 20 March there are 10 days: 1 000 ÷ 10 = 100. An idle member has no pace, so the
    // text says it is unknown and gives no ratio.
    QTest::newRow("dédé") << QStringLiteral("dédé") << qint64(5000)
                          << QStringLiteral("100 PPD requis (PPD 7 j inconnu)");
    // A target equal to the present points counts as reached.
    QTest::newRow("atteint") << QStringLiteral("dédé") << qint64(4000)
                             << QStringLiteral("déjà atteint");
}

void TestMonthFigures::memberGoals() {
    QFETCH(QString, member);
    QFETCH(qint64, target);
    const MemberRow* row = memberNamed(m_table, member);
    // Stops here if the fixture no longer has the name, since the pointer is used on the next
    // line.
    QVERIFY(row);
    // For chloé, (1 500 - 1 000) ÷ 10 = 50 a day. The ratio divides by the rounded pace: 50 ÷ 7 =
    // 7.1, where the exact 50 ÷ 7 a day would give 7.0.
    const GoalOutcome outcome = pointsGoal(row->points.value_or(0), row->ppd7, m_table.latest,
                                           Goal{Goal::Kind::Points, target, QDate(2025, 3, 20)});
    QTEST(goalText(outcome), "line");
}

void TestMonthFigures::crossings() {
    const std::vector<TeamLine> lines =
        teamCrossings(readTeamHistory(m_tmp.db(), monthfixture::kTeam));
    // Days are the gap divided by the difference of the two paces, rounded up. Alpha: 1 100 000 ÷
    // (10 000 - 1 000) = 122.2, so 123. Eta is behind but faster: 100 000 ÷ (25 000 - 10 000) =
    // 6.7, so 7. Gamma, ahead and faster, never meets the team and has no line.
    QCOMPARE(teamCrossingsCsv(lines),
             csv("Rang;Équipe;N°;Points;Gain 24 h;Gain 7 j;PPD 7 j;Écart;Jours;Date\n"
                 "103;Notre équipe;1000;1000000;70000;70000;10000;;;\n"
                 "105;Eta;70;900000;175000;175000;25000;100000;7;17/03/2025\n"
                 "101;Delta;40;1200000;0;0;0;200000;20;30/03/2025\n"
                 "102;Epsilon;50;1100000;35000;35000;5000;100000;20;30/03/2025\n"
                 "99;Beta;20;2050000;0;0;0;1050000;105;23/06/2025\n"
                 "98;Alpha;10;2100000;7000;7000;1000;1100000;123;11/07/2025\n"
                 "97;Sigma;16;4650000;0;0;0;3650000;365;10/03/2026\n"));
}

void TestMonthFigures::reportSections() {
    // 1 February, the first history day of its month: January's leaderboard.
    test::TempDatabase tmp;
    // Day 4 must be the last one written: it is 1 February, and the report is made for the latest
    // day.
    for (int d = 0; d <= 4; ++d)
        monthfixture::writeMemberDay(tmp.db(), d);
    // Stored before the report is read, since the section of the sub-teams is drawn from this
    // pattern.
    writeSubTeamPattern(tmp.db(), QStringLiteral("^\\[(\\w+)\\]"));
    const QString text = textReport(reportDocument(readDayReport(tmp.db(), ReportTeam{})));
    // No day 30 or 50 days back: those counts are left out.
    QVERIFY2(text.contains(QStringLiteral("Membres : 7\nActifs 7 j : 5\nPoints gagnés")),
             qPrintable(text));
    // The section covers the month that has just ended, not the one the report's day belongs to.
    // Equal ranks are repeated on each line, as in the CSV.
    QVERIFY2(text.contains(
                 QStringLiteral("Classement du mois : janvier 2025, partiel (depuis le 10/01)\n"
                                "------------------------------------------------------------\n"
                                "Rang  Évol.    Plieur      Points du mois\n"
                                "   1  nouveau  [ABC]alice             600\n"
                                "   1  nouveau  [XYZ]zoé               600\n"
                                "   1  nouveau  dédé                   600\n"
                                "   4  nouveau  Éric                   150\n"
                                "   5  nouveau  [abc]bob               100\n")),
             qPrintable(text));
    // PPD 7 j over the 12 days from 20 January: 500 ÷ 12 is 41.7, 100 ÷ 12 is 8.3.
    QVERIFY2(
        text.endsWith(QStringLiteral("Sous-équipes\n"
                                     "------------\n"
                                     "Rang  Sous-équipe  Membres  Points  Gain 24 h  PPD 7 j\n"
                                     "   1  ABC                3   7\u202F500       +100       42\n"
                                     "   2  XYZ                1     600          0        8\n")),
        qPrintable(text));
    // A day inside a month: no leaderboard.
    monthfixture::writeMemberDay(tmp.db(), 5);
    const DayReport inside = readDayReport(tmp.db(), ReportTeam{});
    // Day 5 follows another day of February, so no month ends with it. The sub-teams don't depend
    // on this and are still there.
    QVERIFY(!inside.monthEnded);
    QCOMPARE(inside.subTeams.size(), size_t(2));
}

QTEST_GUILESS_MAIN(TestMonthFigures)
#include "test_month_figures.moc"
