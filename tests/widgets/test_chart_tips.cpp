// The charts answer the mouse: over a point of a line, or over a bar, a tooltip says the day
// and the value in French digits. The windows' own charts, driven by object name.
#include "common/french_digits.h"
#include "history/gui/frm_historique.h"
#include "import/team_import.h"
#include "main_window/frm_vemo.h"
#include "progression/gui/frm_progression.h"
#include "support/find_child.h"
#include "support/history_fixture.h"
#include "support/team_files.h"
#include "support/test_db.h"
#include "teams/gui/frm_equipes.h"
#include "widgets/chart_setup.h"
#include "widgets/message_box.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

using namespace vemo;
using vemo::test::child;

namespace {

// Makes 150 the player's own team, then writes and imports one file per team day from first to
// last, in ascending order. Note the parameter order: last comes before first.
void writeTeamDays(test::TempDatabase& tmp, int last, int first) {
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = 150"));
    // The directory is deleted on return, so the files live just long enough to be imported.
    QTemporaryDir dir;
    for (int d = first; d <= last; ++d) {
        if (!teamfixture::isTeamDay(d))
            continue;
        const QString path = dir.filePath(QStringLiteral("jour%1.txt").arg(d));
        QVERIFY(teamfixture::writeFile(path, teamfixture::teamFile(d)));
        QVERIFY(!runTeamImport(tmp.db(), path, std::nullopt).refused);
    }
}

// The pointer over the line's last point, as the chart reports it.
QString hoverLast(QLineSeries* line) {
    QToolTip::hideText();
    // Emitting the signal directly needs no real mouse or pixel position. The connected slot runs
    // inside the emit, so the tip can be read on the next line. The line must hold at least one
    // point, since last() on an empty list is invalid.
    emit line->hovered(line->points().last(), true);
    return QToolTip::text();
}

} // namespace

// Each test builds its own database or series; the settings directory is the one thing they share.
class TestChartTips : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nearestPoint_data();
    void nearestPoint();
    void historyChart();
    void teamsChart();
    void progressionBars();
    void aNameIsNeverMarkup();
    void leavingHidesTheTip();

private:
    // Lives as long as the test object, because QSettings keeps pointing into it through every
    // test.
    QTemporaryDir m_config;
};

void TestChartTips::initTestCase() {
    // Qt Test runs this before the other slots, so user settings in INI format land in the
    // temporary directory before a window opens them.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

// The line has points at x = 0, 1 and 2, so the choice flips at 0.5: 0.4 gives the first point,
// 0.6 the second. A pointer at 9.0 still gets the last one.
void TestChartTips::nearestPoint_data() {
    QTest::addColumn<double>("pointer");
    QTest::addColumn<QString>("text");
    QTest::newRow("on the first") << 0.0 << "Ligne\n0 : 10";
    QTest::newRow("nearer the first") << 0.4 << "Ligne\n0 : 10";
    QTest::newRow("nearer the second") << 0.6 << "Ligne\n1 : 1 250 000";
    QTest::newRow("past the last") << 9.0 << "Ligne\n2 : -5";
}

void TestChartTips::nearestPoint() {
    QFETCH(double, pointer);
    QFETCH(QString, text);
    QLineSeries line;
    line.setName(QStringLiteral("Ligne"));
    line.append(0, 10);
    line.append(1, 1250000);
    line.append(2, -5);
    // Receives the chosen point's coordinates, not the pointer's: a pointer at 0.4 yields "0 :
    // 10".
    const PointText said = [](double x, double y) {
        return QStringLiteral("%1 : %2").arg(x).arg(frenchDigits(qint64(y)));
    };
    // The narrow no-break space U+202F becomes a plain space so that the table's expected texts
    // can be typed normally.
    QCOMPARE(nearestPointText(line, pointer, said).replace(QChar(0x202F), u' '), text);
    QLineSeries empty;
    // With no point to choose, the text is empty, without even the series name.
    QCOMPARE(nearestPointText(empty, pointer, said), QString());
}

void TestChartTips::historyChart() {
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    MessageRecorder messages;
    FrmHistorique window(tmp.db(), nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* view = child<QChartView>(&window, "chart_historique");
    // Waits for both series, since the at(0) and at(1) calls below need them to exist.
    QTRY_COMPARE(view->chart()->series().size(), 2);
    auto* team = qobject_cast<QLineSeries*>(view->chart()->series().at(0));
    QVERIFY(team);
    // 9 April: the team's points gained that day.
    const QString tip = hoverLast(team);
    // The expected figure is read from the plotted point, so this checks the date and the
    // formatting, not the sum itself.
    QVERIFY2(tip.contains(QStringLiteral("09/04/2024 : %1 points")
                              .arg(frenchDigits(qint64(team->points().last().y())))),
             qPrintable(tip));
    QVERIFY(tip.contains(QStringLiteral("Points gagnés par l'équipe")));
    auto* member = qobject_cast<QLineSeries*>(view->chart()->series().at(1));
    QVERIFY(hoverLast(member).contains(QStringLiteral("09/04/2024 : ")));
}

void TestChartTips::teamsChart() {
    test::TempDatabase tmp;
    // Team 160 must be followed before the window is built, as it supplies the third series.
    tmp.exec(QStringLiteral("INSERT INTO equipes_suivies VALUES (160)"));
    writeTeamDays(tmp, teamfixture::kLastDay, 30);
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    auto* view = child<QChartView>(&window, "chart_equipes");
    const QList<QAbstractSeries*> series = view->chart()->series();
    QCOMPARE(series.size(), 3);
    // 14 August 2026: the team's rank, its gain, the followed team's rank.
    auto* rank = qobject_cast<QLineSeries*>(series.at(0));
    const QString rankTip = hoverLast(rank);
    QVERIFY2(rankTip.contains(QStringLiteral("14/08/2026 : rang 143")), qPrintable(rankTip));
    auto* gains = qobject_cast<QLineSeries*>(series.at(1));
    QVERIFY(hoverLast(gains).contains(
        QStringLiteral("14/08/2026 : %1 points").arg(frenchDigits(qint64(30000)))));
    auto* rival = qobject_cast<QLineSeries*>(series.at(2));
    const QString tip = hoverLast(rival);
    QVERIFY2(tip.contains(QStringLiteral("Rang de Team 160 (n° 160)")), qPrintable(tip));
    QVERIFY(tip.contains(QStringLiteral("14/08/2026 : rang ")));
}

void TestChartTips::progressionBars() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    tmp.fillRanking(QStringLiteral("vemo_hier"), 5);
    tmp.exec(QStringLiteral("UPDATE \"date-vemo-j\" SET date = '09/04/2024 06:00'"));
    tmp.fillRanking(QStringLiteral("vemo_jour"), 5);
    tmp.exec(QStringLiteral("UPDATE vemo_jour SET points = '1250000' WHERE pos = 1"));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showProgression();
    auto* view = child<QChartView>(main.progressionWindow(), "chart_gains");
    QVERIFY(view);
    // value(0) returns null when the chart has no series, which the next check reports as a
    // failure where at(0) would assert.
    auto* bars = qobject_cast<QAbstractBarSeries*>(view->chart()->series().value(0));
    QVERIFY(bars && bars->count() == 1);
    QBarSet* set = bars->barSets().front();
    // Guarantees that count() - 1 below is a valid index.
    QVERIFY(set->count() >= 1);
    // The largest gain is the last bar, drawn on top.
    const int top = set->count() - 1;
    QToolTip::hideText();
    emit set->hovered(true, top);
    const QString tip = QToolTip::text();
    QVERIFY2(tip.contains(QStringLiteral("09/04/2024 06:00 : +%1 points")
                              .arg(frenchDigits(qint64(set->at(top))))),
             qPrintable(tip));
}

void TestChartTips::aNameIsNeverMarkup() {
    QLineSeries line;
    // The name is handed over already escaped and must reach the tip unchanged, not escaped twice.
    // The formatter's text is raw, so its "<i>" must come out as "&lt;i&gt;".
    line.setName(QStringLiteral("Points gagnés par &lt;b&gt;Zoé&lt;/b&gt;"));
    line.append(0, 1);
    showPointsUnderPointer(&line, [](double, double) { return QStringLiteral("<i>1</i>"); });
    QToolTip::hideText();
    emit line.hovered(QPointF(0, 1), true);
    const QString tip = QToolTip::text();
    QVERIFY2(tip.contains(QStringLiteral("&lt;b&gt;Zoé&lt;/b&gt;")), qPrintable(tip));
    QVERIFY(tip.contains(QStringLiteral("&lt;i&gt;1&lt;/i&gt;")));
    QVERIFY(!tip.contains(QStringLiteral("<b>")) && !tip.contains(QStringLiteral("<i>")));
}

void TestChartTips::leavingHidesTheTip() {
    QLineSeries line;
    line.setName(QStringLiteral("Ligne"));
    line.append(0, 1);
    showPointsUnderPointer(&line, [](double, double) { return QStringLiteral("1"); });
    emit line.hovered(QPointF(0, 1), true);
    // Proves the tip was up; otherwise the last check would pass without one ever being shown.
    QVERIFY(QToolTip::text().contains(QStringLiteral("Ligne")));
    emit line.hovered(QPointF(0, 1), false);
    // Qt hides a tip after a short delay, so this polls instead of looking once.
    QTRY_VERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(TestChartTips)
#include "test_chart_tips.moc"
