#include "history/gui/frm_historique.h"
#include "history/gui/hourly_chart.h"
#include "support/find_child.h"
#include "support/update_files.h"
#include "widgets/message_box.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

using namespace vemo;
using test::child;

namespace {

const QDateTime kFirst(QDate(2026, 12, 20), QTime(10, 0), Qt::UTC);

// Five hours from 10:00 UTC (11:00 in Paris), the update of 12:00 missing. Alice gains 100,
// then 200 over the two hours, then 100; Bruno 50 at 11:00 only.
void writeHours(test::TempDatabase& tmp) {
    const qint64 alice[] = {1000, 1100, 0, 1300, 1400};
    const qint64 bruno[] = {500, 550, 0, 550, 550};
    for (int h = 0; h < 5; ++h) {
        if (h == 2)
            continue;
        QCOMPARE(test::importSummary(tmp, test::summaryLine1(kFirst.addSecs(3600 * h)),
                                     {{"Alice", alice[h], 10 + h}, {"Bruno", bruno[h], 5}})
                     .dateRefusal,
                 DateRefusal::None);
    }
}

QList<qreal> barsOf(QChartView* view) {
    QList<qreal> values;
    const QList<QAbstractSeries*> series = view->chart()->series();
    if (series.size() != 1)
        return values;
    const QBarSet* set = static_cast<QBarSeries*>(series.front())->barSets().front();
    for (int i = 0; i < set->count(); ++i)
        values << set->at(i);
    return values;
}

QStringList labelsOf(QChartView* view) {
    const QList<QAbstractAxis*> axes = view->chart()->axes(Qt::Horizontal);
    return axes.size() == 1 ? static_cast<QCategoryAxis*>(axes.front())->categoriesLabels()
                            : QStringList();
}

} // namespace

class TestHourlyTab : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void barsPerUpdate();
    void noUpdate();
    void labels_data();
    void labels();

private:
    QTemporaryDir m_config;
};

void TestHourlyTab::initTestCase() {
    qputenv("TZ", "Europe/Paris");
    tzset();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestHourlyTab::barsPerUpdate() {
    test::TempDatabase tmp;
    writeHours(tmp);
    MessageRecorder messages;
    FrmHistorique window(tmp.db(), nullptr);
    window.show();
    auto* tabs = child<QTabWidget>(&window, "onglets_graphique");
    auto* hourly = child<QWidget>(&window, "onglet_horaire");
    QCOMPARE(tabs->tabText(tabs->indexOf(hourly)), QStringLiteral("Heure par heure"));
    tabs->setCurrentWidget(hourly);
    auto* team = child<QChartView>(&window, "chart_horaire");
    auto* member = child<QChartView>(&window, "chart_horaire_plieur");
    QTRY_VERIFY(team->isVisible());
    QVERIFY(!child<QLabel>(&window, "lbl_horaire_vide")->isVisible());
    const QStringList hours{"20/12 11:00", "20/12 12:00", "20/12 13:00", "20/12 14:00",
                            "20/12 15:00"};
    QCOMPARE(labelsOf(team), hours);
    // The first has nothing before it; 13:00 is the missing hour.
    QCOMPARE(barsOf(team), (QList<qreal>{0, 150, 0, 200, 100}));
    // The first member shown is chosen: Alice.
    QTRY_VERIFY(member->isVisible());
    QCOMPARE(labelsOf(member), hours);
    QCOMPARE(barsOf(member), (QList<qreal>{0, 100, 0, 200, 100}));
    QVERIFY(messages.messages().empty());
}

void TestHourlyTab::noUpdate() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmHistorique window(tmp.db(), nullptr);
    window.show();
    child<QTabWidget>(&window, "onglets_graphique")
        ->setCurrentWidget(child<QWidget>(&window, "onglet_horaire"));
    auto* empty = child<QLabel>(&window, "lbl_horaire_vide");
    QTRY_VERIFY(empty->isVisible());
    QVERIFY(empty->text().startsWith(QStringLiteral("Aucun relevé horaire")));
    QVERIFY(!child<QChartView>(&window, "chart_horaire")->isVisible());
    QVERIFY(!child<QChartView>(&window, "chart_horaire_plieur")->isVisible());
}

void TestHourlyTab::labels_data() {
    QTest::addColumn<QList<qint64>>("instants");
    QTest::addColumn<QStringList>("labels");
    const qint64 autumn = QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC).toSecsSinceEpoch();
    QTest::newRow("the clocks go back: 02:30 twice")
        << QList<qint64>{autumn, autumn + 3600, autumn + 7200}
        << QStringList{"25/10 02:30", "25/10 02:30\u2032", "25/10 03:30"};
    QTest::newRow("two hours missing, an hour and a half is none")
        << QList<qint64>{autumn, autumn + 3 * 3600, autumn + 3 * 3600 + 5400}
        << QStringList{"25/10 02:30", "25/10 02:30\u2032", "25/10 03:30", "25/10 04:30",
                       "25/10 06:00"};
}

void TestHourlyTab::labels() {
    QFETCH(QList<qint64>, instants);
    std::vector<HourlyGain> gains;
    for (const qint64 instant : instants)
        gains.push_back(HourlyGain{instant, 1});
    QTEST(hourlyLabels(gains, hourlySlots(gains)), "labels");
}

QTEST_MAIN(TestHourlyTab)
#include "test_hourly_tab.moc"
