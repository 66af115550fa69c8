#include "widgets/window_place.h"

#include <QtTest>

using namespace vemo;

// Where a window goes for the screen's free area to hold it, title bar included.
class TestWindowPlace : public QObject {
    Q_OBJECT
private slots:
    void fitted_data();
    void fitted();
};

void TestWindowPlace::fitted_data() {
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("place");
    const QRect laptop(0, 32, 1280, 768); // 1280 x 800 under a 32-pixel panel
    QTest::newRow("fits: unchanged")
        << QRect(100, 100, 800, 600) << QSize(400, 300) << laptop << QRect(100, 100, 800, 600);
    // The history window at its design size on a laptop: shrunk, its title bar inside.
    QTest::newRow("too tall: shrunk, title bar shown")
        << QRect(70, -20, 1140, 880) << QSize(700, 500) << laptop << QRect(70, 64, 1140, 732);
    QTest::newRow("too wide and tall")
        << QRect(0, 0, 2000, 1200) << QSize(700, 500) << laptop << QRect(4, 64, 1272, 732);
    QTest::newRow("off to the right and below: moved back")
        << QRect(1500, 700, 800, 400) << QSize(400, 300) << laptop << QRect(476, 396, 800, 400);
    QTest::newRow("a screen gone, far left")
        << QRect(-1900, 100, 800, 400) << QSize(400, 300) << laptop << QRect(4, 100, 800, 400);
    QTest::newRow("minimum larger than the area: the minimum, at the top left")
        << QRect(0, 0, 1400, 900) << QSize(1300, 500) << laptop << QRect(4, 64, 1300, 732);
    QTest::newRow("area not at the origin")
        << QRect(0, 0, 500, 400) << QSize(100, 100) << QRect(1920, 0, 1280, 1024)
        << QRect(1924, 32, 500, 400);
}

void TestWindowPlace::fitted() {
    QFETCH(QRect, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QRect, area);
    QFETCH(QRect, place);
    QCOMPARE(fittedPlace(wanted, minimum, area, QMargins(4, 32, 4, 4)), place);
}

QTEST_MAIN(TestWindowPlace)
#include "test_window_place.moc"
