/*
 * Checks how a history of team and member days becomes a line chart. Small made-up histories go
 * through the date ticks, the day-to-day gains of a member and the finished chart, whose series
 * and axes are then read back. Horizontal positions count days from the first day shown, so the
 * tests compare plain numbers with dates. The first day has nothing before it and so no gain,
 * which is why a line holds one point fewer than the history has days.
 */
#include "history/gui/history_chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QtTest>

using namespace vemo;

Q_DECLARE_METATYPE(std::vector<DateTick>)

namespace {

QStringList labelsOf(const std::vector<DateTick>& ticks) {
    QStringList labels;
    for (const DateTick& tick : ticks)
        labels << tick.label;
    return labels;
}

// Day i gains 1000 * i, so a point's height tells which day it came from.
std::vector<TeamDay> teamOver(const QDate& first, int days) {
    std::vector<TeamDay> team;
    for (int i = 0; i < days; ++i) {
        TeamDay day;
        day.day = first.addDays(i);
        // The first day keeps an empty gain rather than 0, and the chart must draw no point for
        // it.
        if (i > 0)
            day.gained = 1000 * i;
        team.push_back(day);
    }
    return team;
}

} // namespace

// The history chart: its date axis, the member's gains, the series drawn.
class TestHistoryChart : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot named with the suffix _data first, then calls the slot of the same name
    // once for each row it added.
    void dateLabels_data();
    void dateLabels();
    void ticksFallOnDays();
    void memberGains();
    void seriesOnePointPerDay();
    void flatMemberSeries();
    void memberNameStaysText();
};

void TestHistoryChart::dateLabels_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("2 days") << QDate(2026, 12, 14) << 2 << QStringList{"14/12", "15/12"};
    QTest::newRow("10 days, every day")
        << QDate(2026, 12, 14) << 10 << QStringList{"14/12", "15/12", "16/12", "17/12", "18/12",
                                                    "19/12", "20/12", "21/12", "22/12", "23/12"};
    // The last day is 30 December, so the weekly step after 27/12 would fall on 3 January, outside
    // the range.
    QTest::newRow("60 days, every week")
        << QDate(2026, 11, 1) << 60 << QStringList{"01/11", "08/11", "15/11", "22/11", "29/11",
                                                   "06/12", "13/12", "20/12", "27/12"};
    // The range runs from 14 December 2025 to 17 January 2027. December 2025 is entered partway
    // and gets no label; January 2027 has begun and gets one.
    QTest::newRow("400 days, every month")
        << QDate(2025, 12, 14) << 400
        << QStringList{"janv. 2026", "févr. 2026", "mars 2026", "avr. 2026",  "mai 2026",
                       "juin 2026",  "juil. 2026", "août 2026", "sept. 2026", "oct. 2026",
                       "nov. 2026",  "déc. 2026",  "janv. 2027"};
    QTest::newRow("one day") << QDate(2026, 12, 14) << 1 << QStringList{"14/12"};
}

void TestHistoryChart::dateLabels() {
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(QStringList, labels);
    // Both ends count: 2 days from 14/12 end on 15/12.
    const QDate last = first.addDays(days - 1);
    const std::vector<DateTick> ticks = dateAxisTicks(first, last);
    QCOMPARE(labelsOf(ticks), labels);
    // The labels carry no full date, so the days behind them are checked against the range
    // separately.
    for (const DateTick& tick : ticks) {
        QVERIFY(tick.day >= first && tick.day <= last);
    }
}

void TestHistoryChart::ticksFallOnDays() {
    // On the chart, each label stands on its day's point.
    const std::vector<TeamDay> team = teamOver(QDate(2026, 12, 14), 2);
    // The test owns the returned chart. Its axes and series belong to it, so the raw pointers
    // taken below last as long as this one.
    std::unique_ptr<QChart> chart(historyChart(team, QString(), {}));
    const QList<QAbstractAxis*> horizontal = chart->axes(Qt::Horizontal);
    QCOMPARE(horizontal.size(), 1);
    auto* dates = qobject_cast<QCategoryAxis*>(horizontal.front());
    QVERIFY(dates);
    QCOMPARE(dates->categoriesLabels(), (QStringList{"14/12", "15/12"}));
    // The end value of a category is where its label stands: day 0 at 0.0, day 1 at 1.0.
    QCOMPARE(dates->endValue(QStringLiteral("14/12")), 0.0);
    QCOMPARE(dates->endValue(QStringLiteral("15/12")), 1.0);
    auto* line = qobject_cast<QLineSeries*>(chart->series().front());
    QVERIFY(line);
    QCOMPARE(line->count(), 1);
    // The lone point keeps x = 1, its day's number, although it is the first point of the line.
    QCOMPARE(line->at(0), QPointF(1.0, 1000.0));
}

void TestHistoryChart::memberGains() {
    const QDate d0(2026, 12, 1);
    // History days 1, 2, 3, 5, 6; the member is missing on the 3rd, comes back on the 5th.
    const std::vector<QDate> days = {d0, d0.addDays(1), d0.addDays(2), d0.addDays(4),
                                     d0.addDays(5)};
    const std::vector<MemberDay> member = {
        {d0, 100}, {d0.addDays(1), 150}, {d0.addDays(4), 900}, {d0.addDays(5), 1000}};
    // A gain compares two neighbouring history days, not the member's last two entries: the step
    // from 150 to 900 gives nothing because the 3rd lies between.
    const std::vector<MemberGain> gains = memberGainsPerDay(days, member);
    QCOMPARE(gains.size(), size_t(2));
    QCOMPARE(gains[0].day, d0.addDays(1));
    QCOMPARE(gains[0].gained, qint64(50));
    // The day of the return counts no gain: its previous history day did not list the member.
    QCOMPARE(gains[1].day, d0.addDays(5));
    QCOMPARE(gains[1].gained, qint64(100));
    // A day whose points did not read as a number gives no gain either side.
    const std::vector<MemberDay> unreadable = {
        {d0, 100}, {d0.addDays(1), std::nullopt}, {d0.addDays(2), 300}};
    // The 300 is not compared with the 100 two days earlier; the unreadable day between them
    // breaks the chain.
    QVERIFY(memberGainsPerDay(days, unreadable).empty());
}

void TestHistoryChart::seriesOnePointPerDay() {
    const QDate first(2026, 11, 1);
    const std::vector<TeamDay> team = teamOver(first, 60);
    std::vector<MemberDay> member;
    member.reserve(60);
    for (int i = 0; i < 60; ++i)
        member.push_back({first.addDays(i), 5000 + 10 * i});
    std::unique_ptr<QChart> chart(historyChart(team, QStringLiteral("Dupré"), member));
    QCOMPARE(chart->series().size(), 2);
    auto* teamLine = qobject_cast<QLineSeries*>(chart->series().at(0));
    auto* memberLine = qobject_cast<QLineSeries*>(chart->series().at(1));
    QVERIFY(teamLine && memberLine);
    QCOMPARE(memberLine->name(), QStringLiteral("Points gagnés par Dupré"));
    QCOMPARE(teamLine->count(), 59);
    QCOMPARE(memberLine->count(), 59);
    // Point i belongs to day i + 1, because day 0 has no gain. The member's points rise by 10 a
    // day.
    for (int i = 0; i < memberLine->count(); ++i)
        QCOMPARE(memberLine->at(i), QPointF(i + 1, 10));
    // Each line on its own value axis.
    QCOMPARE(teamLine->attachedAxes().size(), 2);
    QCOMPARE(memberLine->attachedAxes().size(), 2);
    // Index 1 is taken as the value axis, so the order in which the chart attaches axes to a line
    // matters here.
    QVERIFY(teamLine->attachedAxes().at(1) != memberLine->attachedAxes().at(1));
}

void TestHistoryChart::flatMemberSeries() {
    // A member who gains nothing: a flat line at 0, whole-number ticks from 0.
    const QDate first(2026, 12, 1);
    const std::vector<TeamDay> team = teamOver(first, 5);
    std::vector<MemberDay> member;
    member.reserve(5);
    for (int i = 0; i < 5; ++i)
        member.push_back({first.addDays(i), 15907181});
    std::unique_ptr<QChart> chart(historyChart(team, QStringLiteral("Marc"), member));
    auto* memberLine = qobject_cast<QLineSeries*>(chart->series().at(1));
    QVERIFY(memberLine);
    for (int i = 0; i < memberLine->count(); ++i)
        QCOMPARE(memberLine->at(i).y(), 0.0);
    // Equal values would give an axis of no height; the labels show that a range from 0 to 4 is
    // used instead.
    auto* axis = qobject_cast<QCategoryAxis*>(memberLine->attachedAxes().at(1));
    QVERIFY(axis);
    QCOMPARE(axis->categoriesLabels(), (QStringList{"0", "1", "2", "3", "4"}));
}

void TestHistoryChart::memberNameStaysText() {
    // The legend draws HTML: a name with tags and a TAB shows as written, on one line.
    const std::vector<TeamDay> team = teamOver(QDate(2026, 12, 1), 3);
    // No member days are given, yet a name is enough for a second series with its legend entry.
    std::unique_ptr<QChart> chart(historyChart(team, QStringLiteral("<b>oslo</b>\t60p"), {}));
    QCOMPARE(chart->series().at(1)->name(),
             QStringLiteral("Points gagnés par &lt;b&gt;oslo&lt;/b&gt;⇥60p"));
}

// Charts are graphics widgets and need a full QApplication, which this macro creates.
QTEST_MAIN(TestHistoryChart)
#include "test_history_chart.moc"
