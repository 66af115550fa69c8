// The figures of the member table on a generated history of forty days, checked exactly on
// chosen members, and the definitions they rest on, case by case.
#include "history/history_series.h"
#include "history/member_columns.h"
#include "history/member_table.h"
#include "history/milestones.h"
#include "history/overtake_radar.h"
#include "history/reference_days.h"
#include "members/member_identity.h"
#include "store/register_names.h"
#include "support/history_fixture.h"
#include "support/test_db.h"

#include <QCollator>
#include <QtTest>
#include <algorithm>
#include <limits>

using namespace vemo;

namespace {

// An absent value becomes an empty string and zero becomes "0", so the expected columns can tell
// the two apart.
QString text(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QString();
}

// The comparison is exact, letter case included, because Alice and alice are two members of the
// fixture. The pointer leads into the table's rows and is good only while that table is neither
// destroyed nor reassigned.
const MemberRow* member(const MemberTable& table, const QString& name) {
    for (const MemberRow& row : table.rows) {
        if (row.plieur == name)
            return &row;
    }
    return nullptr;
}

// Gives the index into table.rows that the radar takes, or -1 when the name is not there.
int rowOf(const MemberTable& table, const QString& name) {
    for (size_t i = 0; i < table.rows.size(); ++i) {
        if (table.rows[i].plieur == name)
            return int(i);
    }
    return -1;
}

// Turns row indexes, as sorting and milestones return them, into names, so a failed comparison
// shows readable lists.
QStringList names(const MemberTable& table, const std::vector<int>& rows) {
    QStringList list;
    for (int row : rows)
        list << table.rows[size_t(row)].plieur;
    return list;
}

} // namespace

// Most tests read one shared history, written once and left unchanged afterwards. Those that need
// a different history build a temporary database of their own, so the order of the tests does not
// matter.
class TestHistoryFigures : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, before the first test.
    void initTestCase();
    void referenceDays();
    void members_data();
    void members();
    void oneRowPerMember();
    void left();
    void milestonesOfTheDay();
    void radar_data();
    void radar();
    void filters_data();
    void filters();
    void cells_data();
    void cells();
    void sorting_data();
    void sorting();
    void sortingManyNames();
    void teamPointsPerDay();
    void teamGainsReadAsDefined();
    void memberPointsPerDay();
    void teamGains_data();
    void teamGains();
    void nameTwiceAcrossTwoDays();
    void renamedMemberIsOneMember();
    void referenceDay_data();
    void referenceDay();
    void gainOver_data();
    void gainOver();
    void milestoneCrossed_data();
    void milestoneCrossed();
    void nextMilestone_data();
    void nextMilestone();
    void daysToClose_data();
    void daysToClose();
    void emptyHistory();
    void oneDayHistory();

private:
    // Holds the generated history. Writing to it from a test would change what later tests read.
    test::TempDatabase m_tmp;
    // Read from the base a single time, so a later change to the base would not show here.
    MemberTable m_table;
};

void TestHistoryFigures::initTestCase() {
    // The table is a snapshot, so the history must be written before it is read.
    fixture::writeHistory(m_tmp.db());
    m_table = readMemberTable(m_tmp.db());
}

void TestHistoryFigures::referenceDays() {
    // The forty calendar days from 1 March to 9 April have 35 imports; five days are missing on
    // purpose for the reference days below.
    QCOMPARE(readHistoryDays(m_tmp.db()).size(), size_t(35));
    QCOMPARE(m_table.latest, QDate(2024, 4, 9));
    QCOMPARE(m_table.day1, std::optional<QDate>(QDate(2024, 4, 8)));
    // Seven days before 9 April is 2 April, which has no import, so the day before it serves.
    QCOMPARE(m_table.day7, std::optional<QDate>(QDate(2024, 4, 1)));
    // Thirty days back is 10 March; the reference falls on 9 March, which makes the 30-day gain
    // cover 31 days.
    QCOMPARE(m_table.day30, std::optional<QDate>(QDate(2024, 3, 9)));
    // The span is the real distance from 1 April to 9 April, not the nominal 7. Rates divided by 7
    // would come out too high.
    QCOMPARE(m_table.span7(), 8);
}

void TestHistoryFigures::members_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("pos");
    // Figures that may be missing are given as text, so that "" stands for no value.
    QTest::addColumn<QString>("qvRef");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("gain1");
    QTest::addColumn<QString>("gain7");
    QTest::addColumn<QString>("gain30");
    QTest::addColumn<QString>("pos7");
    QTest::addColumn<QString>("change7");
    QTest::addColumn<QDate>("firstDay");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("milestone");
    const QDate first(2024, 3, 1);
    // Alice gains 10 000 a day: 80 000 over the 8 days since day7 and 310 000 over the 31 days
    // since day30.
    QTest::newRow("steady") << "Alice" << qint64(2) << "12"
                            << "1390000"
                            << "10000"
                            << "80000"
                            << "310000"
                            << "2"
                            << "0" << first << false << true << "";
    // Bob is listed with the same points throughout. His gains are 0, not empty, and a gain of 0
    // does not make him active.
    QTest::newRow("inactive") << "Bob" << qint64(6) << ""
                              << "500000"
                              << "0"
                              << "0"
                              << "0"
                              << "6"
                              << "0" << first << false << false << "";
    // Absent on day30: the 30-day gain is all her points.
    QTest::newRow("joined") << "Chloé" << qint64(4) << ""
                            << "750100"
                            << "30000"
                            << "240000"
                            << "750100"
                            << "5"
                            << "1" << QDate(2024, 3, 15) << false << true << "";
    // Absent on day7: the 7-day gain is all his points, and no rank a week ago.
    QTest::newRow("came back") << "Éric" << qint64(7) << ""
                               << "395000"
                               << "5000"
                               << "395000"
                               << "155000"
                               << ""
                               << "" << first << false << true << "";
    // Fanny gains 1 000 a day until a drop of 48 000 on the last day: 7 * 1 000 - 48 000 = -41 000
    // over the 8 days. Negative gains are kept, not cut off at 0.
    QTest::newRow("points drop") << "Fanny" << qint64(3) << ""
                                 << "790000"
                                 << "-48000"
                                 << "-41000"
                                 << "-18000"
                                 << "3"
                                 << "0" << first << false << false << "";
    // The name differs from Alice by its first letter's case alone and must not be merged with it.
    // Absent from the three reference days, she has her whole 1 500 as each gain.
    QTest::newRow("new, a name of its own") << "alice" << qint64(9) << "???"
                                            << "1500"
                                            << "1500"
                                            << "1500"
                                            << "1500"
                                            << ""
                                            << "" << QDate(2024, 4, 9) << true << true << "";
    // Marc had 1 995 000 the day before. Landing on 2 000 000 exactly counts as crossing it.
    QTest::newRow("milestone reached exactly") << "Marc" << qint64(1) << ""
                                               << "2000000"
                                               << "5000"
                                               << "40000"
                                               << "155000"
                                               << "1"
                                               << "0" << first << false << true << "2000000";
    // Twice on the latest day: one member, its rows' points summed (53 900 + 1 000), its first
    // row's register number.
    QTest::newRow("listed twice: one member") << "Twin" << qint64(8) << "7"
                                              << "54900"
                                              << "1100"
                                              << "1800"
                                              << "4100"
                                              << "8"
                                              << "0" << first << false << true << "";
    // Listed on day7 with points that are not a number.
    QTest::newRow("no number a week ago") << "Broken" << qint64(5) << ""
                                          << "678000"
                                          << "2000"
                                          << ""
                                          << "62000"
                                          << "4"
                                          << "-1" << first << false << false << "";
}

void TestHistoryFigures::members() {
    QFETCH(QString, name);
    QFETCH(qint64, pos);
    QFETCH(QString, qvRef);
    QFETCH(QString, points);
    QFETCH(QString, gain1);
    QFETCH(QString, gain7);
    QFETCH(QString, gain30);
    QFETCH(QString, pos7);
    QFETCH(QString, change7);
    QFETCH(QDate, firstDay);
    QFETCH(bool, isNew);
    QFETCH(bool, active);
    QFETCH(QString, milestone);
    const MemberRow* row = member(m_table, name);
    // A missing name stops the test here, before the pointer is used.
    QVERIFY(row);
    QCOMPARE(row->pos, pos);
    QCOMPARE(row->qvRef, qvRef);
    QCOMPARE(text(row->points), points);
    QCOMPARE(text(row->gain1), gain1);
    QCOMPARE(text(row->gain7), gain7);
    QCOMPARE(text(row->gain30), gain30);
    QCOMPARE(text(row->pos7), pos7);
    // The change is the old rank minus the new one, so a climb is positive: Chloé goes from 5 to 4
    // and gets 1, Broken from 4 to 5 and gets -1.
    QCOMPARE(text(row->rankChange7), change7);
    QCOMPARE(row->firstDay, firstDay);
    // Being new depends on the first day in the whole history, not on the last week: Éric was
    // absent on day7 but was known on 1 March.
    QCOMPARE(row->isNew, isNew);
    // Activity follows the 7-day gain. Broken gained 2 000 since yesterday, yet is inactive
    // because his 7-day gain cannot be worked out.
    QCOMPARE(row->active, active);
    QCOMPARE(text(row->milestone), milestone);
}

void TestHistoryFigures::oneRowPerMember() {
    // L's members in position order, Twin once, the wrong first import of
    // the day gone with its name.
    QCOMPARE(
        names(m_table, m_table.byPosition),
        (QStringList{"Marc", "Alice", "Fanny", "Chloé", "Broken", "Bob", "Éric", "Twin", "alice"}));
    QVERIFY(!member(m_table, QStringLiteral("Fantôme")));
    // The name must also be gone from the history's own list of names, not merely from the table.
    QCOMPARE(historyNameNumber(m_tmp.db(), QStringLiteral("Fantôme")), std::optional<quint32>());
}

void TestHistoryFigures::left() {
    // Dédé is listed on 8 April and absent on 9 April, which is what puts him here rather than
    // among the rows.
    QCOMPARE(m_table.left.size(), size_t(1));
    QCOMPARE(m_table.left[0].plieur, QStringLiteral("Dédé"));
    QCOMPARE(m_table.left[0].pos, 8);
    // With no figures on the latest day, his rank and points are those of the day before: 331 000
    // on 1 April plus 7 days at 1 000.
    QCOMPARE(m_table.left[0].points, std::optional<qint64>(338000));
}

void TestHistoryFigures::milestonesOfTheDay() {
    // alice is new: her points crossed 1 000 before the history knew her.
    QCOMPARE(names(m_table, dayMilestones(m_table)), QStringList{"Marc"});
}

void TestHistoryFigures::radar_data() {
    QTest::addColumn<QString>("name");
    // The days part is empty when the pace is unknown and "jamais" when the gap will not close.
    QTest::addColumn<QStringList>("ahead"); // "name gap days"
    // Over the 8 days from day7 to the latest day; Broken has no 7-day gain.
    QTest::newRow("came back") << "Éric"
                               << QStringList{"Bob 105000 3", "Broken 283000 ", "Chloé 355100 19",
                                              "Fanny 395000 8", "Alice 995000 26"};
    // Bob gains nothing, so he can only catch someone who loses points: Fanny drops 41 000 in 8
    // days, and 290 000 * 8 / 41 000 = 56.6, rounded up to 57.
    QTest::newRow("inactive") << "Bob"
                              << QStringList{"Broken 178000 ", "Chloé 250100 jamais",
                                             "Fanny 290000 57", "Alice 890000 jamais",
                                             "Marc 1500000 jamais"};
    // Alice closes 80 000 - 40 000 = 40 000 in 8 days, so 610 000 takes 122 days exactly.
    QTest::newRow("second") << "Alice" << QStringList{"Marc 610000 122"};
    // Nobody is ahead of the first member, so the list is empty.
    QTest::newRow("first") << "Marc" << QStringList{};
}

void TestHistoryFigures::radar() {
    QFETCH(QString, name);
    QFETCH(QStringList, ahead);
    QStringList found;
    // The order counts too: the nearest member ahead comes first. Éric has six members ahead and
    // five are listed, Marc being the one left out.
    for (const RadarEntry& entry : overtakeRadar(m_table, rowOf(m_table, name)))
        found << QStringLiteral("%1 %2 %3")
                     .arg(m_table.rows[size_t(entry.row)].plieur, text(entry.gap),
                          closeTimeText(entry.close));
    QCOMPARE(found, ahead);
}

void TestHistoryFigures::filters_data() {
    // The filter travels as an int, which Qt Test can store without registering the enumeration,
    // and is cast back in the test.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("members");
    QTest::newRow("all") << int(MemberFilter::All)
                         << QStringList{"Marc", "Alice", "Fanny", "Chloé", "Broken",
                                        "Bob",  "Éric",  "Twin",  "alice"};
    QTest::newRow("active") << int(MemberFilter::Active)
                            << QStringList{"Marc", "Alice", "Chloé", "Éric", "Twin", "alice"};
    // New and active are independent: alice appears under both.
    QTest::newRow("new") << int(MemberFilter::New) << QStringList{"alice"};
    // Three different reasons lead here: Fanny lost points, Broken has no 7-day gain and Bob
    // gained 0. Together with the active members they make up the full list.
    QTest::newRow("inactive") << int(MemberFilter::Inactive)
                              << QStringList{"Fanny", "Broken", "Bob"};
}

void TestHistoryFigures::filters() {
    QFETCH(int, filter);
    QFETCH(QStringList, members);
    QStringList found;
    // Walking byPosition puts the matches in rank order, whatever the order of the rows
    // themselves.
    for (int row : m_table.byPosition) {
        if (memberMatches(m_table.rows[size_t(row)], MemberFilter(filter)))
            found << m_table.rows[size_t(row)].plieur;
    }
    QCOMPARE(found, members);
}

void TestHistoryFigures::cells_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("screen");
    QTest::addColumn<QStringList>("csv");
    // The daily rate is -41 000 / 8 = -5 125. With a negative rate the next milestone is still
    // shown, but the days to it stay empty. On screen, thousands are parted by a narrow no-break
    // space.
    QTest::newRow("points drop") << "Fanny"
                                 << QStringList{"3",
                                                "Fanny",
                                                "",
                                                "790\u202F000",
                                                "-48\u202F000",
                                                "-41\u202F000",
                                                "-18\u202F000",
                                                "3",
                                                "0",
                                                "01/03/2024",
                                                "-5\u202F125",
                                                "1\u202F000\u202F000",
                                                ""}
                                 << QStringList{"3",      "Fanny",   "",  "790000", "-48000",
                                                "-41000", "-18000",  "3", "0",      "01/03/2024",
                                                "-5125",  "1000000", ""};
    // The rank change has a plus sign on screen and none in the CSV, where cells are plain
    // numbers. The milestone is 249 900 points away; at 30 000 a day that is 8.33 days, shown as
    // 9.
    QTest::newRow("up a place") << "Chloé"
                                << QStringList{"4",
                                               "Chloé",
                                               "",
                                               "750\u202F100",
                                               "30\u202F000",
                                               "240\u202F000",
                                               "750\u202F100",
                                               "5",
                                               "+1",
                                               "15/03/2024",
                                               "30\u202F000",
                                               "1\u202F000\u202F000",
                                               "9"}
                                << QStringList{"4",      "Chloé",   "",  "750100", "30000",
                                               "240000", "750100",  "5", "1",      "15/03/2024",
                                               "30000",  "1000000", "9"};
    // Having no rank a week ago empties both rank cells, but the rate still exists: 395 000 / 8 =
    // 49 375. The missing 105 000 points then take 2.1 days, shown as 3.
    QTest::newRow("nothing to compare with")
        << "Éric"
        << QStringList{"7",
                       "Éric",
                       "",
                       "395\u202F000",
                       "5\u202F000",
                       "395\u202F000",
                       "155\u202F000",
                       "",
                       "",
                       "01/03/2024",
                       "49\u202F375",
                       "500\u202F000",
                       "3"}
        << QStringList{"7", "Éric", "",           "395000", "5000",   "395000", "155000",
                       "",  "",     "01/03/2024", "49375",  "500000", "3"};
    // Without a 7-day gain there is neither a rate nor a number of days, while the next milestone
    // needs the present points alone.
    QTest::newRow("no number") << "Broken"
                               << QStringList{"5",
                                              "Broken",
                                              "",
                                              "678\u202F000",
                                              "2\u202F000",
                                              "",
                                              "62\u202F000",
                                              "4",
                                              "-1",
                                              "01/03/2024",
                                              "",
                                              "1\u202F000\u202F000",
                                              ""}
                               << QStringList{"5", "Broken",  "",  "678000", "2000",
                                              "",  "62000",   "4", "-1",     "01/03/2024",
                                              "",  "1000000", ""};
}

void TestHistoryFigures::cells() {
    QFETCH(QString, name);
    QFETCH(QStringList, screen);
    QFETCH(QStringList, csv);
    const MemberRow* row = member(m_table, name);
    QVERIFY(row);
    QStringList onScreen;
    QStringList inCsv;
    // The column numbers run from 0 without gaps, so the loop meets the columns in the order of
    // the expected lists. A column added or moved changes these lists and the headers below.
    for (int c = 0; c < kMemberColumnCount; ++c) {
        onScreen << memberCell(*row, MemberColumn(c), NumberStyle::Grouped);
        inCsv << memberCell(*row, MemberColumn(c), NumberStyle::Plain);
    }
    // A history without updates: their two columns are empty.
    QCOMPARE(onScreen, screen + QStringList(2, QString()));
    QCOMPARE(inCsv, csv + QStringList(2, QString()));
    // The headers must stay in step with the cells: 15 names for the 13 cells listed per case plus
    // the two update columns.
    QCOMPARE(
        memberHeaders(),
        (QStringList{"Rang", "Plieur", "QV-ref", "Points", "Gain 24 h", "Gain 7 j", "Gain 30 j",
                     "Rang il y a 7 j", "Évol. 7 j", "Premier jour", "PPD 7 j", "Prochain jalon",
                     "Jours au jalon", "Dernière mise à jour", "Rythme 24 h"}));
}

void TestHistoryFigures::sorting_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("order");
    // An empty cell after every number either way; ties in L's row order.
    QTest::newRow("gain 7 days, largest first")
        << int(MemberColumn::Gain7d) << true
        << QStringList{"Éric", "Chloé", "Alice", "Marc", "Twin", "alice", "Bob", "Fanny", "Broken"};
    // Not the first order turned round: Broken, whose cell is empty, stays last in both
    // directions.
    QTest::newRow("gain 7 days, smallest first")
        << int(MemberColumn::Gain7d) << false
        << QStringList{"Fanny", "Bob", "alice", "Twin", "Marc", "Alice", "Chloé", "Éric", "Broken"};
    // French order, letter case aside; the names as written then.
    QTest::newRow("name") << int(MemberColumn::Plieur) << false
                          << QStringList{"Alice", "alice", "Bob",  "Broken", "Chloé",
                                         "Éric",  "Fanny", "Marc", "Twin"};
    // Turning the order round also swaps the tie-break, so alice now comes before Alice.
    QTest::newRow("name, turned round")
        << int(MemberColumn::Plieur) << true
        << QStringList{"Twin", "Marc", "Fanny", "Éric", "Chloé", "Broken", "Bob", "alice", "Alice"};
    // Seven members share 1 March and keep their rank order; dates compare as dates, not as the
    // day/month text shown.
    QTest::newRow("first day") << int(MemberColumn::FirstDay) << false
                               << QStringList{"Marc", "Alice", "Fanny", "Broken", "Bob",
                                              "Éric", "Twin",  "Chloé", "alice"};
    // Twin held rank 8 and Bob rank 6; rank 7 was Dédé's, who has no row any more. Éric and alice
    // had no rank and close the list.
    QTest::newRow("rank a week ago")
        << int(MemberColumn::Rank7d) << false
        << QStringList{"Marc", "Alice", "Fanny", "Broken", "Chloé", "Bob", "Twin", "Éric", "alice"};
    // The five members with a change of 0 stay in rank order between Chloé at +1 and Broken at -1;
    // members without a change follow.
    QTest::newRow("change over 7 days")
        << int(MemberColumn::Evolution7d) << true
        << QStringList{"Chloé", "Marc", "Alice", "Fanny", "Bob", "Twin", "Broken", "Éric", "alice"};
    // Numbers compare by value: 7 comes before 12, which a text comparison would reverse. Members
    // without a readable number come after them.
    QTest::newRow("register number")
        << int(MemberColumn::QvRef) << false
        << QStringList{"Twin", "Alice", "Marc", "Fanny", "Chloé", "Broken", "Bob", "Éric", "alice"};
}

void TestHistoryFigures::sorting() {
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(QStringList, order);
    // The sorter works on the table it is given and returns row indexes; the table's own rows are
    // not moved.
    MemberSorter sorter(m_table);
    QCOMPARE(names(m_table, sorter.sorted(MemberColumn(column),
                                          descending ? Qt::DescendingOrder : Qt::AscendingOrder)),
             order);
}

// A team large enough to be sorted by name in parts: the order is the one a plain sort by
// French collation gives, letter case aside and the names as written then.
void TestHistoryFigures::sortingManyNames() {
    const QStringList stems{"Émile", "emile", "Eric", "éric", "Zoé", "zoe",   "Œdipe",
                            "oeuf",  "Ça",    "ca",   "_x",   "42",  "Ärger", "arbre"};
    MemberTable table;
    for (int i = 0; i < 45001; ++i) {
        MemberRow row;
        row.pos = i + 1;
        // 7919 and 45001 have no common factor, so each number from 0 to 45000 turns up once, in
        // scattered order. The names are therefore distinct and the expected order has no ties.
        row.plieur = stems.at((i * 7) % stems.size()) + QString::number((i * 7919) % 45001);
        table.rows.push_back(row);
    }
    std::vector<int> expected(table.rows.size());
    // Starts from the row numbers 0, 1, 2 and so on, since the sorter answers with row indexes as
    // well.
    std::iota(expected.begin(), expected.end(), 0);
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    // Letter case is left out of the collation, so names that differ in case alone compare equal
    // here and need the second rule below.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(expected.begin(), expected.end(), [&](int a, int b) {
        const QString& x = table.rows[size_t(a)].plieur;
        const QString& y = table.rows[size_t(b)].plieur;
        const int c = collator.compare(x, y);
        // Names the collator holds equal are ordered by their plain text. Without this, std::sort
        // could leave them in either order and the comparison would depend on the library.
        return c != 0 ? c < 0 : x < y;
    });
    MemberSorter sorter(table);
    QVERIFY(sorter.sorted(MemberColumn::Plieur, Qt::AscendingOrder) == expected);
    // Descending must be the exact mirror of ascending, tie-break included.
    std::reverse(expected.begin(), expected.end());
    QVERIFY(sorter.sorted(MemberColumn::Plieur, Qt::DescendingOrder) == expected);
}

void TestHistoryFigures::teamPointsPerDay() {
    const std::vector<TeamDay> series = readTeamPointsPerDay(m_tmp.db());
    QCOMPARE(series.size(), size_t(35));
    // The series has one entry per imported day, oldest first, and the first day stays in it
    // although it has no gain.
    QCOMPARE(series.front().day, QDate(2024, 3, 1));
    QVERIFY(!series.front().gained.has_value()); // nothing before the first day
    QCOMPARE(series.back().day, QDate(2024, 4, 9));
    // The total counts whoever is listed that day. It therefore moves with arrivals and
    // departures, unlike the gain checked next, which compares members present on both days.
    QCOMPARE(series.back().points, 6559500); // both rows of Twin
    // The members there on 8 and 9 April: Dédé, gone, takes nothing away; alice, new, adds
    // nothing; Fanny's drop counts; Twin's two rows are one member (54 900 - 53 800).
    QCOMPARE(series.back().gained,
             std::optional<qint64>(10000 + 0 + 30000 + 5000 - 48000 + 5000 + 1100 + 2000));
    // A date missing from the series yields a default TeamDay, so the comparison fails cleanly
    // instead of reading past the end.
    const auto on = [&series](const QDate& date) {
        const auto at = std::find_if(series.begin(), series.end(),
                                     [&date](const TeamDay& day) { return day.day == date; });
        return at != series.end() ? *at : TeamDay{};
    };
    // 1 April: Broken's points are not a number and count for nothing.
    QCOMPARE(on(QDate(2024, 4, 1)).points,
             1960000 + 1310000 + 831000 + 510100 + 500000 + 331000 + 53100);
    // 3 April against 1 April (2 April was never imported): Broken cannot be compared.
    QCOMPARE(on(QDate(2024, 4, 3)).gained,
             std::optional<qint64>(20000 + 0 + 60000 + 2000 + 2000 + 10000 + 200));
    // 4 April: Éric comes back; his whole score is no gain.
    QCOMPARE(on(QDate(2024, 4, 4)).gained,
             std::optional<qint64>(10000 + 0 + 30000 + 1000 + 1000 + 5000 + 100 + 2000));
}

// The series read from the base, through the days' totals, is the definition's, worked out
// from every row.
void TestHistoryFigures::teamGainsReadAsDefined() {
    const std::vector<HistoryDay> days = readHistoryDays(m_tmp.db());
    std::vector<std::vector<HistoryRow>> rows;
    // Rows and days are matched by index, so one set of rows is added per day, in the same order.
    rows.reserve(days.size());
    for (const HistoryDay& day : days)
        rows.push_back(readHistoryRows(m_tmp.db(), day));
    // The qualification is needed: inside this class the plain name means the test slot, which
    // hides the free function.
    const std::vector<TeamDay> defined = vemo::teamPointsPerDay(days, rows);
    const std::vector<TeamDay> read = readTeamPointsPerDay(m_tmp.db());
    // Equal lengths are checked first, because the loop reads both series with the same index.
    QCOMPARE(read.size(), defined.size());
    for (size_t d = 0; d < read.size(); ++d) {
        QCOMPARE(read[d].day, defined[d].day);
        QCOMPARE(read[d].points, defined[d].points);
        QCOMPARE(read[d].gained, defined[d].gained);
    }
}

void TestHistoryFigures::memberPointsPerDay() {
    const std::vector<MemberDay> eric = readMemberPointsPerDay(m_tmp.db(), QStringLiteral("Éric"));
    QCOMPARE(eric.size(), size_t(16)); // 1 to 13 March and 4 to 9 April, as imported
    QCOMPARE(eric.front().day, QDate(2024, 3, 1));
    QCOMPARE(eric.front().points, std::optional<qint64>(200000));
    // Index 10 is 13 March: two of the first thirteen days have no import.
    QCOMPARE(eric[10].day, QDate(2024, 3, 13));
    // Days of absence leave no entry, so the next one is three weeks later. Code that uses the
    // index as a count of days would be wrong.
    QCOMPARE(eric[11].day, QDate(2024, 4, 4));
    QCOMPARE(eric.back().points, std::optional<qint64>(395000));

    const std::vector<MemberDay> broken =
        readMemberPointsPerDay(m_tmp.db(), QStringLiteral("Broken"));
    // A day with unreadable points keeps its entry, without a value. That differs from a day of
    // absence, which has no entry at all.
    QCOMPARE(broken.size(), size_t(35));
    QCOMPARE(broken[28].day, QDate(2024, 4, 1));
    QVERIFY(!broken[28].points.has_value());
    // Back on 4 April: nothing gained that day, then 5 000 a day (5 April was never imported).
    QVERIFY(!eric[11].gained.has_value());
    // Index 12 is 6 April. Its gain covers the two days since 4 April, 2 * 5 000, because gains
    // run from one imported day to the next and are not spread over a gap.
    QCOMPARE(eric[12].gained, std::optional<qint64>(10000));
    QCOMPARE(eric.back().gained, std::optional<qint64>(5000));
    QVERIFY(!eric.front().gained.has_value());
    QVERIFY(!broken[28].gained.has_value());
    const std::vector<MemberDay> twin = readMemberPointsPerDay(m_tmp.db(), QStringLiteral("Twin"));
    QCOMPARE(twin.back().points, std::optional<qint64>(54900)); // both rows
    QCOMPARE(twin.back().gained, std::optional<qint64>(1100));
    // An unknown name gives an empty series rather than an error.
    QVERIFY(readMemberPointsPerDay(m_tmp.db(), QStringLiteral("Personne")).empty());
}

// Days written "name:points" in position order ("x" for points that are not a number); the
// register as "number=present name,former name...".
void TestHistoryFigures::teamGains_data() {
    QTest::addColumn<QList<QStringList>>("days");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QList<qint64>>("gained"); // -1: none
    QTest::newRow("first day alone")
        << QList<QStringList>{{"A:5"}} << QStringList{} << QList<qint64>{-1};
    // On day 2 only A can be compared, 120 - 100 = 20. On day 3 B is back with 80, which counts
    // for nothing, and A adds 10. B now stands first, so members are matched by name and not by
    // position.
    QTest::newRow("leaves and comes back")
        << QList<QStringList>{{"A:100", "B:50"}, {"A:120"}, {"B:80", "A:130"}} << QStringList{}
        << QList<qint64>{-1, 20, 10};
    // The team's total falls by 950; its members gained 50.
    QTest::newRow("a large member leaves") << QList<QStringList>{{"B:1000", "A:100"}, {"A:150"}}
                                           << QStringList{} << QList<qint64>{-1, 50};
    // The rows of a name are summed before comparing: 110, then 150, then 150 in a single row,
    // hence gains of 40 and 0.
    QTest::newRow("name twice in a day")
        << QList<QStringList>{{"A:100", "A:10"}, {"A:130", "A:20"}, {"A:150"}} << QStringList{}
        << QList<qint64>{-1, 40, 0};
    // A value that is not a number blocks the comparison on both sides of it: day 2 counts B
    // alone, 15 - 10 = 5, and day 3 counts A alone, 90 - 100 = -10.
    QTest::newRow("points not a number")
        << QList<QStringList>{{"A:x", "B:10"}, {"A:100", "B:15"}, {"A:90", "B:x"}} << QStringList{}
        << QList<qint64>{-1, 5, -10};
    // The register joins Old and New under number 12, so 130 - 100 = 30 is added to C's 2.
    QTest::newRow("renamed in the register")
        << QList<QStringList>{{"Old:100", "C:7"}, {"New:130", "C:9"}} << QStringList{"12=New,Old"}
        << QList<qint64>{-1, 32};
    // Without the register, Old has left and New has joined. Neither counts, and C's 2 points
    // remain.
    QTest::newRow("renamed, register unaware")
        << QList<QStringList>{{"Old:100", "C:7"}, {"New:130", "C:9"}} << QStringList{}
        << QList<qint64>{-1, 2};
}

void TestHistoryFigures::teamGains() {
    QFETCH(QList<QStringList>, days);
    QFETCH(QStringList, members);
    QFETCH(QList<qint64>, gained);
    // The trailing underscore is there because register is a reserved word in C++.
    std::vector<RegisterName> register_;
    // Present names first, as the register reads them.
    for (int pass = 0; pass < 2; ++pass)
        for (const QString& member : members) {
            const QStringList parts = member.split(QLatin1Char('='));
            const QStringList held = parts.at(1).split(QLatin1Char(','));
            // The first name after the equals sign is the present one. Pass 0 takes index 0 of
            // each member and pass 1 takes the rest, so no former name precedes a present one.
            for (int i = 0; i < held.size(); ++i)
                if ((i == 0) == (pass == 0))
                    register_.push_back(RegisterName{parts.at(0).toLongLong(), held.at(i)});
        }
    std::vector<QString> names;
    std::vector<HistoryDay> historyDays;
    std::vector<std::vector<HistoryRow>> rows;
    for (int d = 0; d < days.size(); ++d) {
        HistoryDay day;
        // Day numbers start at 1 and the dates follow one another without gaps.
        day.num = d + 1;
        day.day = QDate(2024, 5, 1).addDays(d);
        rows.emplace_back();
        for (int r = 0; r < days[d].size(); ++r) {
            const QStringList parts = days[d][r].split(QLatin1Char(':'));
            // A name's number is its index in names, given at first sight and kept for later days.
            // Rows of different days can thus be matched by number.
            auto at = std::find(names.begin(), names.end(), parts.at(0));
            if (at == names.end())
                at = names.insert(names.end(), parts.at(0));
            bool ok = false;
            // For "x" the conversion fails and ok becomes false; the row then carries no points
            // and adds nothing to the day's total.
            const qint64 points = parts.at(1).toLongLong(&ok);
            rows.back().push_back(HistoryRow{r + 1, quint32(at - names.begin()),
                                             ok ? std::optional<qint64>(points) : std::nullopt});
            if (ok)
                day.points += points;
        }
        historyDays.push_back(day);
    }
    // The map from names to members is built last, once names is complete, since the rows refer to
    // it by index.
    const std::vector<TeamDay> series =
        vemo::teamPointsPerDay(historyDays, rows, MemberIdentity(register_).membersOfNames(names));
    QList<qint64> found;
    // A day without a gain is written as -1. No case here expects a real gain of -1, so the mark
    // cannot be confused with a figure.
    for (const TeamDay& day : series)
        found << (day.gained ? *day.gained : -1);
    QCOMPARE(found, gained);
}

// A name given twice on each of two days: one member in the table, its points summed, and
// the radar measures the gap to the sum.
void TestHistoryFigures::nameTwiceAcrossTwoDays() {
    test::TempDatabase tmp;
    // Eight days, 0 to 7, put the 7-day reference exactly on day 0, so the span is 7.
    for (int t = 0; t <= 7; ++t) {
        const auto listed = [](const char* name, qint64 points) {
            return fixture::Listed{QString::fromUtf8(name), points, QString::number(points)};
        };
        fixture::recordDay(tmp.db(),
                           {listed("Ahead", 1000 + 10 * t), listed("Chaser", 900 + 50 * t),
                            listed("Ahead", 200 + 10 * t)},
                           t);
    }
    const MemberTable table = readMemberTable(tmp.db());
    QCOMPARE(table.rows.size(), size_t(2));
    const MemberRow* ahead = member(table, QStringLiteral("Ahead"));
    QVERIFY(ahead);
    // The member takes the position of its first row; the second row, third in the list, gives it
    // no other rank.
    QCOMPARE(ahead->pos, qint64(1));
    // On day 7 the two rows hold 1 070 and 270. Each grows by 10 a day, which makes the gains 20
    // and 140.
    QCOMPARE(ahead->points, std::optional<qint64>(1340));
    QCOMPARE(ahead->gain1, std::optional<qint64>(20));
    QCOMPARE(ahead->gain7, std::optional<qint64>(140));
    QVERIFY(table.left.empty());
    const std::vector<RadarEntry> radar = overtakeRadar(table, rowOf(table, "Chaser"));
    QCOMPARE(radar.size(), size_t(1));
    // Chaser has 900 + 350 = 1 250 against 1 340. Measured against the first row alone he would
    // already be ahead and the radar would be empty.
    QCOMPARE(radar[0].gap, std::optional<qint64>(90));
    // 90 points, closed by 210 points over 7 days: 3 days.
    QCOMPARE(closeTimeText(radar[0].close), QStringLiteral("3"));
    QCOMPARE(readTeamPointsPerDay(tmp.db()).back().gained, std::optional<qint64>(20 + 50));
}

// The names one register number has had are one member: no newcomer with a whole score
// "gained" after a rename.
void TestHistoryFigures::renamedMemberIsOneMember() {
    test::TempDatabase tmp;
    const auto listed = [](const char* name, qint64 points) {
        return fixture::Listed{QString::fromUtf8(name), points, QString::number(points)};
    };
    // The two days list the same person under different names; Zed keeps his name and serves as a
    // plain comparison.
    fixture::recordDay(tmp.db(), {listed("Jean-Pierre_Dupré", 15907181), listed("Zed", 10)}, 0);
    fixture::recordDay(tmp.db(), {listed("JP_Dupré_FR", 15990000), listed("Zed", 12)}, 1);
    // The register is filled after the days were recorded: names are joined when the history is
    // read, so a rename entered later also applies to earlier days.
    tmp.exec(QStringLiteral("INSERT INTO plieurs VALUES (12, 'JP_Dupré_FR', '')"));
    tmp.exec(QStringLiteral("INSERT INTO plieurs_noms VALUES (12, 'Jean-Pierre_Dupré', '')"));

    MemberTable table = readMemberTable(tmp.db());
    QCOMPARE(table.rows.size(), size_t(2));
    const MemberRow* renamed = member(table, QStringLiteral("JP_Dupré_FR"));
    QVERIFY(renamed);
    // 15 990 000 - 15 907 181 = 82 819, measured against the points held under the former name.
    QCOMPARE(renamed->gain1, std::optional<qint64>(82819));
    QVERIFY(!renamed->isNew);
    // The first day is that of the former name, which is also why the member is not new.
    QCOMPARE(renamed->firstDay, fixture::dayAt(0));
    QVERIFY(table.left.empty());
    QCOMPARE(readTeamPointsPerDay(tmp.db()).back().gained, std::optional<qint64>(82819 + 2));
    const std::vector<MemberDay> series =
        readMemberPointsPerDay(tmp.db(), QStringLiteral("JP_Dupré_FR"));
    // Asking by the present name brings back the day recorded under the former one.
    QCOMPARE(series.size(), size_t(2));
    QCOMPARE(series.back().gained, std::optional<qint64>(82819));

    // Without the former name the register knows nothing of the old one.
    tmp.exec(QStringLiteral("DELETE FROM plieurs_noms"));
    table = readMemberTable(tmp.db());
    // The pointer must be looked up again: assigning to table replaced the rows it led into.
    renamed = member(table, QStringLiteral("JP_Dupré_FR"));
    QVERIFY(renamed && renamed->isNew);
    // With the link gone, the new name counts as an arrival whose gain is its whole score, and the
    // old name moves to the departures.
    QCOMPARE(renamed->gain1, std::optional<qint64>(15990000));
    QCOMPARE(table.left.size(), size_t(1));
}

void TestHistoryFigures::referenceDay_data() {
    QTest::addColumn<QStringList>("days"); // yyyy-MM-dd, oldest first
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("found"); // an index into days, -1 for none
    const QStringList week{"2024-03-01", "2024-03-02", "2024-03-08"};
    // The wanted day is the latest one at least k days before the last. For k = 1 that means up to
    // 7 March, so 2 March at index 1.
    QTest::newRow("the day before") << week << 1 << 1;
    QTest::newRow("exactly 7 days before") << week << 7 << 0;
    // Eight days before 8 March is 29 February, earlier than the whole list.
    QTest::newRow("none that far back") << week << 8 << -1;
    // Three days before 9 March is 6 March, which is missing; 5 March is taken, never a later day
    // such as the 9th.
    QTest::newRow("a gap: the day before it")
        << QStringList{"2024-03-01", "2024-03-05", "2024-03-09"} << 3 << 1;
    // 2024 is a leap year, so 30 days before 30 March is 29 February exactly.
    QTest::newRow("across a month's end")
        << QStringList{"2024-02-28", "2024-02-29", "2024-03-30"} << 30 << 1;
    // The last day cannot be its own reference.
    QTest::newRow("one day only") << QStringList{"2024-03-01"} << 1 << -1;
    QTest::newRow("no day") << QStringList{} << 1 << -1;
}

void TestHistoryFigures::referenceDay() {
    QFETCH(QStringList, days);
    QFETCH(int, k);
    QFETCH(int, found);
    std::vector<QDate> dates;
    for (const QString& day : days)
        dates.push_back(QDate::fromString(day, Qt::ISODate));
    QCOMPARE(vemo::referenceDay(dates, k), found < 0 ? std::optional<int>() : found);
}

void TestHistoryFigures::gainOver_data() {
    QTest::addColumn<QString>("now");
    QTest::addColumn<bool>("presentBefore");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("gain");
    QTest::newRow("gained") << "1500" << true << "1000"
                            << "500";
    QTest::newRow("lost") << "900" << true << "1000"
                          << "-100";
    // Being absent and being unreadable are different cases: absence counts as starting from 0,
    // while the unreadable value in the next case gives no gain.
    QTest::newRow("absent before: all the points") << "1500" << false << ""
                                                   << "1500";
    QTest::newRow("no number before") << "1500" << true << ""
                                      << "";
    QTest::newRow("no number now") << "" << true << "1000"
                                   << "";
    QTest::newRow("past 32 bits") << "4000000000000" << true << "3999999999000"
                                  << "1000";
    // Subtracting -1 from the largest 64-bit number does not fit in 64 bits; the result is no
    // gain, not a wrapped negative one.
    QTest::newRow("overflow") << "9223372036854775807" << true << "-1"
                              << "";
}

void TestHistoryFigures::gainOver() {
    QFETCH(QString, now);
    QFETCH(bool, presentBefore);
    QFETCH(QString, before);
    QFETCH(QString, gain);
    const auto value = [](const QString& t) {
        // An empty cell stands for points that are not a number and becomes an empty optional.
        return t.isEmpty() ? std::optional<qint64>() : t.toLongLong();
    };
    QCOMPARE(text(vemo::gainOver(value(now), presentBefore, value(before))), gain);
}

void TestHistoryFigures::milestoneCrossed_data() {
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<QString>("milestone");
    // Milestones are 1, 2 and 5 times a power of ten. One is crossed when it lies above the old
    // points and at or below the new ones.
    QTest::newRow("the first point") << qint64(0) << qint64(1) << "1";
    QTest::newRow("reached exactly") << qint64(999) << qint64(1000) << "1000";
    // 1 000 was held before and 2 000 is not reached, so nothing is reported; a milestone is not
    // announced again on later days.
    QTest::newRow("already there") << qint64(1000) << qint64(1999) << "";
    QTest::newRow("2 x 10^3") << qint64(1999) << qint64(2000) << "2000";
    QTest::newRow("5 x 10^3") << qint64(4999) << qint64(5001) << "5000";
    // Both 1 000 and 2 000 lie between the two figures; one result is returned, the larger.
    QTest::newRow("several: the largest") << qint64(900) << qint64(2100) << "2000";
    QTest::newRow("from nothing") << qint64(0) << qint64(1500000) << "1000000";
    QTest::newRow("none between") << qint64(2000001) << qint64(4999999) << "";
    QTest::newRow("points drop") << qint64(5000) << qint64(900) << "";
    QTest::newRow("no change") << qint64(5000) << qint64(5000) << "";
    QTest::newRow("below one") << qint64(-10) << qint64(0) << "";
    QTest::newRow("5 x 10^18") << qint64(4000000000000000000) << qint64(5000000000000000000)
                               << "5000000000000000000";
    // The next step, 10^19, is beyond 64 bits, so the search has to end at 5 * 10^18 without
    // overflowing.
    QTest::newRow("the largest number")
        << qint64(0) << std::numeric_limits<qint64>::max() << "5000000000000000000";
}

void TestHistoryFigures::milestoneCrossed() {
    QFETCH(qint64, before);
    QFETCH(qint64, now);
    QFETCH(QString, milestone);
    QCOMPARE(text(vemo::milestoneCrossed(before, now)), milestone);
}

void TestHistoryFigures::nextMilestone_data() {
    QTest::addColumn<qint64>("points");
    QTest::addColumn<qint64>("ppd");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("days");
    QTest::newRow("nothing yet") << qint64(0) << qint64(1) << "1"
                                 << "1";
    // The next milestone is strictly above the points held. From 2 000 to 5 000 at 700 a day is
    // 4.3 days, rounded up to 5.
    QTest::newRow("on a milestone, the one above") << qint64(2000) << qint64(700) << "5000"
                                                   << "5";
    QTest::newRow("just below") << qint64(999999) << qint64(1) << "1000000"
                                << "1";
    // An exact division gets no extra day: 50 points at 50 a day take 1.
    QTest::newRow("reached exactly") << qint64(150) << qint64(50) << "200"
                                     << "1";
    // With a rate of 0 or below, the milestone is known but no number of days can be given, which
    // also avoids dividing by zero.
    QTest::newRow("no gain") << qint64(150) << qint64(0) << "200"
                             << "";
    QTest::newRow("a loss") << qint64(150) << qint64(-3) << "200"
                            << "";
    // Above the last milestone that fits in 64 bits there is none, so the days are empty as well.
    QTest::newRow("the largest") << qint64(5000000000000000000) << qint64(1) << ""
                                 << "";
}

void TestHistoryFigures::nextMilestone() {
    QFETCH(qint64, points);
    QFETCH(qint64, ppd);
    QFETCH(QString, next);
    QFETCH(QString, days);
    QCOMPARE(text(vemo::nextMilestone(points)), next);
    QCOMPARE(text(vemo::daysToNextMilestone(points, ppd)), days);
}

void TestHistoryFigures::daysToClose_data() {
    QTest::addColumn<qint64>("gap");
    QTest::addColumn<qint64>("chaserGain");
    QTest::addColumn<qint64>("aheadGain");
    QTest::addColumn<qint64>("span");
    QTest::addColumn<QString>("days");
    // The days are gap * span / (chaser's gain - gain of the one ahead), rounded up: 7 000 * 7 / 7
    // 000 = 7.
    QTest::newRow("exact") << qint64(7000) << qint64(14000) << qint64(7000) << qint64(7) << "7";
    QTest::newRow("rounded up") << qint64(7001) << qint64(14000) << qint64(7000) << qint64(7)
                                << "8";
    // A gap of 0 or less is settled before the paces are compared, so a slower chaser still gets 0
    // and not "jamais".
    QTest::newRow("level already") << qint64(0) << qint64(0) << qint64(5) << qint64(7) << "0";
    QTest::newRow("ahead already") << qint64(-50) << qint64(0) << qint64(5) << qint64(7) << "0";
    // Equal gains would divide by zero; the gap never shrinks, so the answer is "jamais".
    QTest::newRow("same pace") << qint64(100) << qint64(700) << qint64(700) << qint64(7)
                               << "jamais";
    QTest::newRow("slower") << qint64(100) << qint64(100) << qint64(700) << qint64(7) << "jamais";
    // A loss ahead adds to the closing pace: 0 - (-700) = 700 over 7 days, so 100 points take 1
    // day.
    QTest::newRow("the one ahead loses points")
        << qint64(100) << qint64(0) << qint64(-700) << qint64(7) << "1";
    QTest::newRow("large figures") << qint64(4000000000000) << qint64(3000000000000)
                                   << qint64(-3000000000000) << qint64(9) << "6";
    // The gap times the span does not fit in 64 bits. The result must be "jamais", not a number
    // left by an overflow.
    QTest::newRow("beyond any count of days")
        << std::numeric_limits<qint64>::max() << qint64(1) << qint64(0) << qint64(8) << "jamais";
    // A span of 0 means there is no pace to measure. The text is empty, for unknown, which is not
    // the same as "jamais".
    QTest::newRow("no span") << qint64(100) << qint64(700) << qint64(0) << qint64(0) << "";
}

void TestHistoryFigures::daysToClose() {
    QFETCH(qint64, gap);
    QFETCH(qint64, chaserGain);
    QFETCH(qint64, aheadGain);
    QFETCH(qint64, span);
    QFETCH(QString, days);
    QCOMPARE(closeTimeText(vemo::daysToClose(gap, chaserGain, aheadGain, span)), days);
}

void TestHistoryFigures::emptyHistory() {
    test::TempDatabase tmp;
    const MemberTable table = readMemberTable(tmp.db());
    QVERIFY(table.empty());
    // With no day recorded there is no latest date; it is left invalid rather than set to a
    // default day.
    QVERIFY(!table.latest.isValid());
    QVERIFY(dayMilestones(table).empty());
    // Row 0 does not exist here, and the radar must answer with an empty list instead of reading
    // it.
    QVERIFY(overtakeRadar(table, 0).empty());
    QVERIFY(readTeamPointsPerDay(tmp.db()).empty());
}

void TestHistoryFigures::oneDayHistory() {
    test::TempDatabase tmp;
    fixture::recordDay(tmp.db(), fixture::listing(20), 20);
    const MemberTable table = readMemberTable(tmp.db());
    QCOMPARE(table.rows.size(), size_t(8));
    QVERIFY(!table.day1 && !table.day7 && !table.day30);
    // Nothing to compare with: no gain, no rank a week ago, nobody active; everyone is new.
    for (const MemberRow& row : table.rows) {
        // The gains are empty, not the members' whole scores: that rule needs a reference day from
        // which the member is absent, and here there is no reference day.
        QVERIFY(!row.gain1 && !row.gain7 && !row.gain30 && !row.pos7 && !row.milestone);
        QVERIFY(row.isNew);
        QVERIFY(!row.active);
        QCOMPARE(row.firstDay, QDate(2024, 3, 21));
    }
    QVERIFY(table.left.empty());
    // The third member in rank order has two ahead of him. The gaps can be listed from one day
    // alone.
    const std::vector<RadarEntry> radar = overtakeRadar(table, table.byPosition[2]);
    QCOMPARE(radar.size(), size_t(2));
    // Without 7-day gains the time to close is unknown, so its text is empty.
    QCOMPARE(closeTimeText(radar[0].close), QString());
}

// Nothing here draws, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestHistoryFigures)
#include "test_history_figures.moc"
