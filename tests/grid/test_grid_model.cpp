// The grid keeps each row's cells in one string: a long random mix of edits must read back
// exactly as a plain table of strings would.
#include "grid/grid_model.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QtTest>
#include <vector>

using namespace vemo;

namespace {

struct Reference {
    int cols;
    std::vector<std::vector<QString>> rows;
    Reference(int r, int c) : cols(c), rows(size_t(r), std::vector<QString>(size_t(c))) {}
    void setRows(int n) { rows.resize(size_t(std::max(n, 1)), std::vector<QString>(size_t(cols))); }
    void setCols(int n) {
        cols = n;
        for (auto& row : rows)
            row.resize(size_t(n));
    }
};

QString randomText(QRandomGenerator& random) {
    switch (random.bounded(5)) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("");
    case 2:
        return QStringLiteral("Zoé €");
    default: {
        QString text;
        const int length = random.bounded(40);
        for (int i = 0; i < length; ++i)
            text += QChar(char16_t(0x20 + random.bounded(0x2000)));
        return text;
    }
    }
}

void compare(const GridModel& model, const Reference& reference) {
    QCOMPARE(model.gridRows(), int(reference.rows.size()));
    QCOMPARE(model.gridCols(), reference.cols);
    for (int r = 0; r < model.gridRows(); ++r)
        for (int c = 0; c < model.gridCols(); ++c)
            QCOMPARE(model.cell(r, c), reference.rows[size_t(r)][size_t(c)]);
}

} // namespace

class TestGridModel : public QObject {
    Q_OBJECT
private slots:
    void randomEdits_data();
    void randomEdits();
    void nullCellsAskTheSource();
};

void TestGridModel::randomEdits_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestGridModel::randomEdits() {
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    GridModel model(3, 6);
    // Every change is also announced to the views as Qt's model rules require.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Reference reference(3, 6);
    for (int step = 0; step < 400; ++step) {
        const int rows = model.gridRows();
        const int cols = model.gridCols();
        switch (random.bounded(8)) {
        case 0:
        case 1:
        case 2: {
            const int r = random.bounded(rows);
            const int c = random.bounded(cols);
            const QString text = randomText(random);
            model.setCell(r, c, text);
            reference.rows[size_t(r)][size_t(c)] = text;
            break;
        }
        case 3: {
            const int first = 1 + random.bounded(rows);
            const int count = random.bounded(5);
            const int width = 1 + random.bounded(cols);
            std::vector<std::vector<QString>> texts(
                static_cast<size_t>(count), std::vector<QString>(static_cast<size_t>(cols)));
            for (auto& row : texts)
                for (auto& text : row)
                    text = randomText(random);
            model.fillRows(first, count, width,
                           [&](int i, int c) { return texts[size_t(i)][size_t(c)]; });
            if (count > 0 && first + count > int(reference.rows.size()))
                reference.setRows(first + count);
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < width; ++c)
                    reference.rows[size_t(first + i)][size_t(c)] = texts[size_t(i)][size_t(c)];
            break;
        }
        case 4: {
            const int n = 1 + random.bounded(12);
            model.setGridRows(n);
            reference.setRows(n);
            break;
        }
        case 5: {
            const int r = random.bounded(rows);
            model.removeGridRow(r);
            if (r >= 1)
                reference.rows.erase(reference.rows.begin() + r);
            break;
        }
        case 6:
            if (random.bounded(10) == 0) {
                model.clearTexts();
                for (auto& row : reference.rows)
                    std::fill(row.begin(), row.end(), QString());
            }
            break;
        default:
            if (random.bounded(10) == 0) {
                const int n = 1 + random.bounded(8);
                model.setGridCols(n);
                reference.setCols(n);
            }
            break;
        }
        compare(model, reference);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after step %1").arg(step)));
    }
}

void TestGridModel::nullCellsAskTheSource() {
    GridModel model(4, 2);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTextSource(
        [](int row, int col) { return QStringLiteral("s%1.%2").arg(row).arg(col); });
    model.setCell(1, 0, QStringLiteral(""));
    model.setCell(2, 1, QStringLiteral("écrit"));
    QCOMPARE(model.cell(1, 0), QStringLiteral(""));
    QVERIFY(!model.cell(1, 0).isNull());
    QCOMPARE(model.cell(1, 1), QStringLiteral("s1.1"));
    QCOMPARE(model.cell(2, 1), QStringLiteral("écrit"));
    model.clearTexts();
    QCOMPARE(model.cell(2, 1), QStringLiteral("s2.1"));
    model.sourcesChanged();
    QCOMPARE(model.cell(0, 0), QString()); // the header row never asks the source
}

QTEST_MAIN(TestGridModel)
#include "test_grid_model.moc"
