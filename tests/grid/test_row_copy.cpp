#include "common/one_line.h"
#include "grid/grid.h"
#include "grid/row_copy.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QtTest>

using namespace vemo;

namespace {

// A grid of three members: position, name, points stored in threes.
void fill(Grid& grid) {
    grid.setCols(3);
    grid.setRows(4);
    grid.setTextAt(0, 0, QStringLiteral("Pos"));
    grid.setTextAt(0, 1, QStringLiteral("Plieur"));
    grid.setTextAt(0, 2, QStringLiteral("Points"));
    grid.setFrenchDigitsColumn(2);
    const QStringList rows[] = {
        {"1", "Dupré", "4 875 120"}, {"2", "dono\nfin", "1234567"}, {"3", "=SOMME(A1)", "12.345"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setTextAt(r + 1, c, rows[r][c]);
}

QAction* copyAction(QWidget& view) {
    for (QAction* action : view.actions())
        if (action->text() == QStringLiteral("Copier"))
            return action;
    return nullptr;
}

} // namespace

// Rows copied as a spreadsheet pastes them, and names shown on one line.
class TestRowCopy : public QObject {
    Q_OBJECT
private slots:
    void cell_data();
    void cell();
    void oneLineMarks_data();
    void oneLineMarks();
    void copiesSelectedRowsWithHeaders();
    void selectAllThenCopy();
    void contextMenuAction();
    void listCopy();
};

void TestRowCopy::cell_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numberColumn");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("grouped in threes")
        << QStringLiteral("4\u202F875\u202F120") << false << QStringLiteral("4875120");
    QTest::newRow("negative in threes")
        << QStringLiteral("-1\u00A0000") << false << QStringLiteral("-1000");
    QTest::newRow("a move") << QStringLiteral("+12") << false << QStringLiteral("+12");
    QTest::newRow("stored with dots, numbers column")
        << QStringLiteral("12.345") << true << QStringLiteral("12345");
    QTest::newRow("a name with dots stays")
        << QStringLiteral("1.234") << false << QStringLiteral("1.234");
    QTest::newRow("a name with a space stays")
        << QStringLiteral("007 12") << false << QStringLiteral("007 12");
    QTest::newRow("text in a numbers column")
        << QStringLiteral("nouveau") << true << QStringLiteral("nouveau");
    QTest::newRow("tab kept, quoted")
        << QStringLiteral("oslo\t60p") << false << QStringLiteral("\"oslo\t60p\"");
    QTest::newRow("line break kept, quoted")
        << QStringLiteral("dono\n") << false << QStringLiteral("\"dono\n\"");
    QTest::newRow("quote doubled")
        << QStringLiteral("\"a\tb") << false << QStringLiteral("\"\"\"a\tb\"");
    QTest::newRow("formula guarded") << QStringLiteral("=1+1") << false << QStringLiteral("'=1+1");
    QTest::newRow("at guarded") << QStringLiteral("@x") << false << QStringLiteral("'@x");
    QTest::newRow("plain") << QStringLiteral("Dupré") << false << QStringLiteral("Dupré");
    QTest::newRow("empty") << QString() << false << QString();
}

void TestRowCopy::cell() {
    QFETCH(QString, text);
    QFETCH(bool, numberColumn);
    QFETCH(QString, pasted);
    QCOMPARE(spreadsheetCell(text, numberColumn), pasted);
}

void TestRowCopy::oneLineMarks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QStringLiteral("zmd") << QStringLiteral("zmd");
    QTest::newRow("tab") << QStringLiteral("oslo\t60p") << QStringLiteral("oslo⇥60p");
    QTest::newRow("leading tab") << QStringLiteral("\terrabyte") << QStringLiteral("⇥errabyte");
    QTest::newRow("lf") << QStringLiteral("dono\n") << QStringLiteral("dono⏎");
    QTest::newRow("cr lf once") << QStringLiteral("a\r\nb") << QStringLiteral("a⏎b");
    QTest::newRow("cr") << QStringLiteral("a\rb") << QStringLiteral("a⏎b");
    QTest::newRow("two lf") << QStringLiteral("\n\n") << QStringLiteral("⏎⏎");
}

void TestRowCopy::oneLineMarks() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(oneLine(name), shown);
    Grid grid;
    grid.setRows(2);
    grid.setTextAt(1, 0, name);
    QCOMPARE(grid.shownTextAt(1, 0), shown);
    QCOMPARE(grid.textAt(1, 0), name); // the cell keeps the name exact
}

void TestRowCopy::copiesSelectedRowsWithHeaders() {
    Grid grid;
    fill(grid);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QItemSelectionModel* selection = grid.selectionModel();
    selection->select(grid.model()->index(0, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(grid.model()->index(2, 1),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Pos\tPlieur\tPoints\n1\tDupré\t4875120\n3\t'=SOMME(A1)\t12345\n"));
}

void TestRowCopy::selectAllThenCopy() {
    Grid grid;
    fill(grid);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(grid.selectionModel()->selectedRows().size(), 3);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Pos\tPlieur\tPoints\n1\tDupré\t4875120\n2\t\"dono\nfin\"\t1234567\n"
                            "3\t'=SOMME(A1)\t12345\n"));
}

void TestRowCopy::contextMenuAction() {
    Grid grid;
    fill(grid);
    QCOMPARE(grid.contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction* copy = copyAction(grid);
    QVERIFY(copy);
    grid.selectionModel()->select(grid.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Pos\tPlieur\tPoints\n2\t\"dono\nfin\"\t1234567\n"));
}

void TestRowCopy::listCopy() {
    QListWidget list;
    enableRowCopy(&list);
    for (const QString& text : {QStringLiteral("a\tb"), QStringLiteral("c"), QStringLiteral("d")}) {
        auto* item = new QListWidgetItem(oneLine(text), &list);
        item->setData(kExactTextRole, text);
    }
    list.item(0)->setSelected(true);
    list.item(2)->setSelected(true);
    QAction* copy = copyAction(list);
    QVERIFY(copy);
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\"a\tb\"\nd\n"));
}

QTEST_MAIN(TestRowCopy)
#include "test_row_copy.moc"
