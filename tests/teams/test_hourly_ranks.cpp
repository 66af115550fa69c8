#include "support/find_child.h"
#include "support/update_files.h"
#include "teams/gui/frm_equipes.h"
#include "widgets/message_box.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

using namespace vemo;
using test::child;

namespace {

const QDateTime kFirst(QDate(2026, 12, 20), QTime(10, 0), Qt::UTC);

// Five team files an hour apart from 10:00 UTC, the one of 12:00 missing: the team second,
// first, then first and second.
void writeTeamHours(test::TempDatabase& tmp) {
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = %1").arg(test::kUpdateTeam));
    for (int h = 0; h < 5; ++h) {
        if (h == 2)
            continue;
        const qint64 score = 10000 + 100 * h;
        QVERIFY(!test::importTeamSummary(tmp, test::summaryLine1(kFirst.addSecs(3600 * h)), score,
                                         h % 2 == 0 ? score + 50 : score - 50)
                     .refused);
    }
}

// Each line of the chart as "x:rank" points joined by spaces.
QStringList linesOf(QChartView* view) {
    QStringList lines;
    for (QAbstractSeries* series : view->chart()->series()) {
        QStringList points;
        for (const QPointF& point : static_cast<QLineSeries*>(series)->points())
            points << QStringLiteral("%1:%2").arg(point.x()).arg(point.y());
        lines << points.join(QLatin1Char(' '));
    }
    return lines;
}

} // namespace

class TestHourlyRanks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rankPerUpdate();
    void noTeamUpdate();

private:
    QTemporaryDir m_config;
};

void TestHourlyRanks::initTestCase() {
    qputenv("TZ", "Europe/Paris");
    tzset();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestHourlyRanks::rankPerUpdate() {
    test::TempDatabase tmp;
    writeTeamHours(tmp);
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    auto* tabs = child<QTabWidget>(&window, "onglets_equipes");
    auto* hourly = child<QWidget>(&window, "onglet_horaire");
    QCOMPARE(tabs->tabText(tabs->indexOf(hourly)), QStringLiteral("Heure par heure"));
    tabs->setCurrentWidget(hourly);
    auto* chart = child<QChartView>(&window, "chart_rang_horaire");
    QTRY_VERIFY(chart->isVisible());
    // The line breaks at the missing hour, 13:00 in Paris.
    QCOMPARE(linesOf(chart), (QStringList{"0:2 1:1", "3:1 4:2"}));
    const QList<QAbstractAxis*> axes = chart->chart()->axes(Qt::Horizontal);
    QCOMPARE(axes.size(), qsizetype(1));
    QCOMPARE(
        static_cast<QCategoryAxis*>(axes.front())->categoriesLabels(),
        (QStringList{"20/12 11:00", "20/12 12:00", "20/12 13:00", "20/12 14:00", "20/12 15:00"}));
    QVERIFY(messages.messages().empty());
}

void TestHourlyRanks::noTeamUpdate() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmEquipes window(tmp.db(), nullptr);
    window.show();
    child<QTabWidget>(&window, "onglets_equipes")
        ->setCurrentWidget(child<QWidget>(&window, "onglet_horaire"));
    auto* empty = child<QLabel>(&window, "lbl_rang_horaire_vide");
    QTRY_VERIFY(empty->isVisible());
    QVERIFY(empty->text().startsWith(QStringLiteral("Aucun relevé horaire des équipes")));
    QVERIFY(!child<QChartView>(&window, "chart_rang_horaire")->isVisible());
}

QTEST_MAIN(TestHourlyRanks)
#include "test_hourly_ranks.moc"
