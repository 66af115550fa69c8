// Times the copy of every row of a grid of 100,000 members (ten columns, points in threes),
// against a baseline that only joins the same stored texts with TABs.
#include "common/french_digits.h"
#include "grid/grid.h"
#include "grid/row_copy.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <cstdio>

using namespace vemo;

namespace {
constexpr int kRows = 100000;
constexpr int kCols = 10;

double timeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

QString cellText(int row, int col) {
    if (col == 1)
        return QStringLiteral("Plieur_%1").arg(row);
    return frenchDigits(qint64(row) * 987654321 / (col + 1));
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Grid grid;
    grid.setCols(kCols);
    grid.setRows(kRows + 1);
    for (int c = 0; c < kCols; ++c)
        grid.setTextAt(0, c, QStringLiteral("Colonne %1").arg(c));
    grid.setTextSource(cellText);

    qsizetype baselineSize = 0;
    const double baseline = timeMs([&] {
        QString text;
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                if (c > 0)
                    text += QLatin1Char('\t');
                text += grid.textAt(r, c);
            }
            text += QLatin1Char('\n');
        }
        baselineSize = text.size();
    });
    grid.selectAll();
    qsizetype copied = 0;
    const double copy = timeMs([&] {
        QGuiApplication::clipboard()->setText(selectedRowsText(grid));
        copied = QGuiApplication::clipboard()->text().size();
    });
    std::printf("rows: %d, columns: %d\n", kRows, kCols);
    std::printf("baseline (stored texts joined): %8.1f ms, %lld characters\n", baseline,
                static_cast<long long>(baselineSize));
    std::printf("copy (Ctrl+A, Ctrl+C):          %8.1f ms, %lld characters, %.2f x baseline\n",
                copy, static_cast<long long>(copied), copy / baseline);
    return 0;
}
