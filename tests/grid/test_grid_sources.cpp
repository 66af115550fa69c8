#include "grid/grid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

using namespace vemo;

namespace {

void clickHeader(Grid& grid, int col) {
    QHeaderView* header = grid.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// The grid's worked-out texts and colours and its clickable header row.
class TestGridSources : public QObject {
    Q_OBJECT
private slots:
    void textSourceFillsUnwrittenCells();
    void foregroundSource();
    void headerClicks();
};

void TestGridSources::textSourceFillsUnwrittenCells() {
    Grid grid;
    grid.setCols(3);
    grid.setRows(4);
    grid.setTextAt(0, 0, QStringLiteral("Pos"));
    grid.setTextSource([](int row, int col) { return QStringLiteral("%1,%2").arg(row).arg(col); });
    QCOMPARE(grid.textAt(2, 1), QStringLiteral("2,1"));
    QCOMPARE(grid.model()->data(grid.model()->index(2, 1)).toString(), QStringLiteral("3,1"));
    // The header row is never asked for, and written cells win.
    QCOMPARE(grid.textAt(0, 0), QStringLiteral("Pos"));
    QCOMPARE(grid.textAt(0, 1), QString());
    grid.setTextAt(2, 1, QStringLiteral("written"));
    QCOMPARE(grid.textAt(2, 1), QStringLiteral("written"));
    grid.setRows(6);
    QCOMPARE(grid.textAt(5, 2), QStringLiteral("5,2"));
    QCOMPARE(grid.textAt(6, 0), QString()); // past the end
    grid.setTextSource({});
    QCOMPARE(grid.textAt(5, 2), QString());
}

void TestGridSources::foregroundSource() {
    Grid grid;
    grid.setCols(2);
    grid.setRows(3);
    QCOMPARE(grid.foregroundAt(1, 0), QColor());
    grid.setForegroundSource(
        [](int row, int col) { return row == 1 && col == 1 ? QColor(Qt::red) : QColor(); });
    QCOMPARE(grid.foregroundAt(1, 1), QColor(Qt::red));
    QCOMPARE(grid.foregroundAt(1, 0), QColor());
    QCOMPARE(grid.foregroundAt(0, 1), QColor()); // the header row keeps its own
    QCOMPARE(grid.foregroundAt(3, 1), QColor());
}

void TestGridSources::headerClicks() {
    Grid grid;
    grid.setCols(3);
    grid.setRows(3);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicks(&grid, &Grid::headerClicked);
    clickHeader(grid, 1);
    QCOMPARE(clicks.count(), 0); // not clickable unless asked
    grid.setHeaderClickable(true);
    clickHeader(grid, 2);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.front().front().toInt(), 2);
}

QTEST_MAIN(TestGridSources)
#include "test_grid_sources.moc"
