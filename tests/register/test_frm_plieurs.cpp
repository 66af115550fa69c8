#include "grid/grid.h"
#include "grid/ranking_columns.h"
#include "main_window/frm_vemo.h"
#include "register/gui/frm_plieurs.h"
#include "register/member_actions.h"
#include "register/name_key.h"
#include "store/member_register.h"
#include "support/find_child.h"
#include "support/test_db.h"
#include "widgets/busy_state.h"
#include "widgets/message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vemo;
using test::child;

namespace {

Grid* grid(QWidget* window, const char* name) {
    return child<Grid>(window, name);
}
QLineEdit* box(QWidget* window, const char* name) {
    return child<QLineEdit>(window, name);
}
QPushButton* button(QWidget* window, const char* name) {
    return child<QPushButton>(window, name);
}
QRadioButton* option(QWidget* window, const char* name) {
    return child<QRadioButton>(window, name);
}
QString label(QWidget* window, const char* name) {
    return child<QLabel>(window, name)->text();
}

// The texts of one column, data rows only.
QStringList column(const Grid* g, int col) {
    QStringList texts;
    for (int r = 1; r < g->rows(); ++r)
        texts << g->textAt(r, col);
    return texts;
}

QStringList header(const Grid* g) {
    QStringList texts;
    for (int c = 0; c < g->cols(); ++c)
        texts << g->textAt(0, c);
    return texts;
}

bool rowInView(Grid* g, int row) {
    const QRect cell = g->visualRect(g->model()->index(row - 1, 0));
    return cell.isValid() && g->viewport()->rect().contains(cell);
}

// A click of the user on a cell.
void clickCell(Grid* g, int row, int col) {
    const QModelIndex index = g->model()->index(row - 1, col);
    g->scrollTo(index);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(index).center());
}

void addMemberRow(test::TempDatabase& tmp, qint64 numero, const QString& name) {
    Statement insert = tmp.db().prepare(QStringLiteral(
        "INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES (?1, ?2, '')"));
    insert.bind(1, numero).bind(2, name).run();
}

void addActiveRow(test::TempDatabase& tmp, qint64 ref, const QString& name, int actif,
                  int semaine) {
    Statement insert = tmp.db().prepare(
        QStringLiteral("INSERT INTO actifs (ref, plieur, actif, semaine) VALUES (?1, ?2, ?3, ?4)"));
    insert.bind(1, ref).bind(2, name).bind(3, actif).bind(4, semaine).run();
}

void addMissingRow(test::TempDatabase& tmp, const QString& name, qint64 folding) {
    Statement insert =
        tmp.db().prepare(QStringLiteral("INSERT INTO missing (plieur, folding) VALUES (?1, ?2)"));
    insert.bind(1, name).bind(2, folding).run();
}

QString allTables(test::TempDatabase& tmp) {
    QStringList dumps;
    for (const char* table :
         {"plieurs", "plieurs_noms", "actifs", "missing", "vemo_jour", "vemo_hier"})
        dumps << tmp.dump(QLatin1String(table));
    return dumps.join(QStringLiteral("\n--\n"));
}

QWidget* widget(QWidget* window, const QString& name) {
    return child<QWidget>(window, name.toUtf8().constData());
}

// Where a control is, in the window's coordinates.
QRect placeIn(QWidget* window, const QString& name) {
    const QWidget* control = widget(window, name);
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// Every control of the window but the two lines between its parts.
const QStringList kControls{"nb_plieurs",
                            "Label2",
                            "bt_all_qv",
                            "grille_plieurs",
                            "Label5",
                            "qv_ref_list",
                            "Label6",
                            "Plieur_qv",
                            "bt_add_qv_ref",
                            "nb_actifs",
                            "Label4",
                            "bbt_all_actifs",
                            "grille_actifs",
                            "Label8",
                            "qv_ref_actifs",
                            "bt_search",
                            "Label7",
                            "plieurs_actifs",
                            "opt_actif",
                            "opt_inactif",
                            "opt_7",
                            "opt_365",
                            "bt_maj_actifs",
                            "nb_missing",
                            "Label1",
                            "grille_missing",
                            "Label3",
                            "bt_renommer",
                            "bt_supprimer",
                            "Label9",
                            "txt_recherche_plieurs",
                            "Label10",
                            "txt_recherche_missing"};

// The lists' widths in the design.
int designWidth(const char* grid) {
    return QByteArray(grid) == "grille_actifs" ? 341 : 273;
}

FrmPlieurs* openMembers(FrmVemo& main) {
    main.showMembers();
    return main.membersWindow();
}

} // namespace

class TestFrmPlieurs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layout();
    void largerWindowGrowsTheLists();
    void windowPlaceKept();
    void load_data();
    void load();
    void secondOpeningHasOneSuffix();
    void registerFill_data();
    void registerFill();
    void activeFill_data();
    void activeFill();
    void fillsHaveNo16BitLimit();
    void fillErrorIsShownAndWindowGoesOn();
    void fillHoldsOffWritesAndKeepsRepainting();
    void rowClicks();
    void addRefusals_data();
    void addRefusals();
    void addRegisters_data();
    void addRegisters();
    void enterRegisters();
    void addAfterGridsFilled();
    void addEngineErrorChangesNothing();
    void resolveMissingName();
    void resolveRefusals_data();
    void resolveRefusals();
    void chosenRowForgottenWhenNameChanges();
    void addRefusesAKeyTaken_data();
    void addRefusesAKeyTaken();
    void attachesToTheMemberOfThatName_data();
    void attachesToTheMemberOfThatName();
    void search_data();
    void search();
    void searchReadsFlagsAsAClickDoes();
    void update_data();
    void update();
    void updateStoresFlags();
    void updateRefusesAnotherMember_data();
    void updateRefusesAnotherMember();
    void enterInTheSearchBoxSearches();
    void searchAndUpdateOrderTheList();

private:
    QTemporaryDir m_config;
};

void TestFrmPlieurs::initTestCase() {
    // Window places go to a scratch directory, never the user's nor another test's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestFrmPlieurs::layout() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    QCOMPARE(w->objectName(), QStringLiteral("frm_plieurs"));
    QVERIFY(w->isWindow());
    QCOMPARE(w->parentWidget(), &main);
    QCOMPARE(w->size(), QSize(15465 / 15, 9285 / 15));
    QCOMPARE(button(w, "bt_all_qv")->text(), QStringLiteral("Afficher tout"));
    QCOMPARE(button(w, "bbt_all_actifs")->text(), QStringLiteral("Afficher tout"));
    QCOMPARE(button(w, "bt_add_qv_ref")->text(), QStringLiteral("Ajouter"));
    QVERIFY(button(w, "bt_add_qv_ref")->isDefault());
    QCOMPARE(button(w, "bt_search")->text(), QStringLiteral("Rechercher"));
    QCOMPARE(button(w, "bt_maj_actifs")->text(), QStringLiteral("Mise à jour"));
    QCOMPARE(button(w, "bt_renommer")->text(), QStringLiteral("Renommer"));
    QCOMPARE(button(w, "bt_supprimer")->text(), QStringLiteral("Supprimer"));
    QCOMPARE(label(w, "Label9"), QStringLiteral("Rechercher :"));
    QCOMPARE(label(w, "Label10"), QStringLiteral("Rechercher :"));
    // At the design size every control is whole, inside the window and clear of the others,
    // the three lists side by side as designed.
    QStringList overlaps;
    for (int i = 0; i < kControls.size(); ++i) {
        const QRect rect = placeIn(w, kControls.at(i));
        QVERIFY2(w->rect().contains(rect), qPrintable(kControls.at(i)));
        for (int j = i + 1; j < kControls.size(); ++j)
            if (rect.intersects(placeIn(w, kControls.at(j))))
                overlaps << kControls.at(i) + QLatin1Char('/') + kControls.at(j);
    }
    QCOMPARE(overlaps, QStringList{});
    for (const char* name : {"grille_plieurs", "grille_actifs", "grille_missing"})
        QVERIFY2(grid(w, name)->width() >= designWidth(name) && grid(w, name)->height() >= 250,
                 name);
    QCOMPARE(grid(w, "grille_actifs")->y(), grid(w, "grille_plieurs")->y());
    QCOMPARE(grid(w, "grille_missing")->y(), grid(w, "grille_plieurs")->y());
    QVERIFY(grid(w, "grille_plieurs")->geometry().right() < grid(w, "grille_actifs")->x());
    QVERIFY(grid(w, "grille_actifs")->geometry().right() < grid(w, "grille_missing")->x());
    for (const char* name : {"bt_maj_actifs", "bt_search", "bt_add_qv_ref", "Label3"})
        QVERIFY2(widget(w, name)->y() > grid(w, "grille_actifs")->geometry().bottom(), name);
    QCOMPARE(label(w, "Label1"), QStringLiteral("Plieurs présents dans Vemo mais pas dans QV-ref"));
    QCOMPARE(label(w, "Label3"),
             QStringLiteral("Cliquer sur une ligne pour renseigner les cases de mise à jour "
                            "Plieurs/Acifs."));
    QCOMPARE(label(w, "Label2"), QStringLiteral("Plieurs"));
    QCOMPARE(label(w, "Label4"), QStringLiteral("Actifs"));
    QCOMPARE(label(w, "Label5"), QStringLiteral("QV-ref"));
    QCOMPARE(label(w, "Label6"), QStringLiteral("Plieur"));
    QVERIFY(box(w, "plieurs_actifs")->isReadOnly());
    QVERIFY(!box(w, "qv_ref_actifs")->isReadOnly());
    QCOMPARE(option(w, "opt_actif")->text(), QStringLiteral("Actif"));
    QCOMPARE(option(w, "opt_inactif")->text(), QStringLiteral("Inactif"));
    QCOMPARE(option(w, "opt_7")->text(), QStringLiteral("7 jours"));
    QCOMPARE(option(w, "opt_365")->text(), QStringLiteral("365 jours"));
    QCOMPARE(option(w, "opt_actif")->parentWidget()->objectName(), QStringLiteral("Frame2"));
    QCOMPARE(option(w, "opt_7")->parentWidget()->objectName(), QStringLiteral("Frame1"));
    QVERIFY(option(w, "opt_actif")->isChecked());
    QVERIFY(option(w, "opt_7")->isChecked());
    // The two pairs are chosen independently.
    option(w, "opt_365")->setChecked(true);
    QVERIFY(option(w, "opt_actif")->isChecked());
    QVERIFY(messages.messages().empty());
}

void TestFrmPlieurs::largerWindowGrowsTheLists() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    QHash<QString, QRect> designed;
    for (const QString& name : kControls)
        designed.insert(name, placeIn(w, name));

    w->resize(w->width() + 300, w->height() + 250);
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    QCOMPARE(w->size(), QSize(1031 + 300, 619 + 250));
    for (const char* name : {"grille_plieurs", "grille_actifs", "grille_missing"}) {
        const QRect before = designed.value(QLatin1String(name));
        const QRect after = placeIn(w, QLatin1String(name));
        QVERIFY2(after.width() >= before.width() + 80, name);
        QCOMPARE(after.height(), before.height() + 250);
    }
    // The buttons and boxes keep their size, and their place beside the list of their part:
    // the title's button at its right edge, the rest below it where they were.
    const auto shift = [&](const char* name, const char* list, bool fromRight) {
        const QRect before = designed.value(QLatin1String(name));
        const QRect after = placeIn(w, QLatin1String(name));
        const QRect listBefore = designed.value(QLatin1String(list));
        const QRect listAfter = placeIn(w, QLatin1String(list));
        if (after.size() != before.size())
            return QStringLiteral("%1 size").arg(QLatin1String(name));
        const QPoint anchorBefore = fromRight ? listBefore.topRight() : listBefore.bottomLeft();
        const QPoint anchorAfter = fromRight ? listAfter.topRight() : listAfter.bottomLeft();
        if (after.topLeft() - anchorAfter != before.topLeft() - anchorBefore)
            return QStringLiteral("%1 place").arg(QLatin1String(name));
        return QString();
    };
    QStringList moved;
    for (const char* name : {"qv_ref_list", "Plieur_qv", "bt_add_qv_ref"})
        moved << shift(name, "grille_plieurs", false);
    for (const char* name :
         {"qv_ref_actifs", "bt_search", "plieurs_actifs", "opt_actif", "opt_365", "bt_maj_actifs"})
        moved << shift(name, "grille_actifs", false);
    moved << shift("bt_all_qv", "grille_plieurs", true)
          << shift("bbt_all_actifs", "grille_actifs", true);
    moved.removeAll(QString());
    QCOMPARE(moved, QStringList{});
    QVERIFY(w->rect().contains(placeIn(w, QStringLiteral("bt_maj_actifs"))));
    QVERIFY(messages.messages().empty());
}

void TestFrmPlieurs::windowPlaceKept() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    w->setGeometry(QRect(60, 40, 1200, 700));
    const QRect placed = w->geometry();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!main.membersWindow());

    w = openMembers(main);
    QCOMPARE(w->geometry(), placed);
    // Left at its design size, it comes back so.
    w->resize(1031, 619);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openMembers(main)->size(), QSize(1031, 619));
}

void TestFrmPlieurs::load_data() {
    QTest::addColumn<QList<int>>("storedNumbers");
    QTest::addColumn<int>("activeMembers");
    QTest::addColumn<QStringList>("missingNames");
    QTest::addColumn<QString>("proposal");

    QTest::newRow("empty register, no missing name") << QList<int>{} << 0 << QStringList{} << "1";
    QTest::newRow("one member") << QList<int>{41} << 1 << QStringList{"Ann"} << "42";
    QTest::newRow("last stored, not the highest")
        << QList<int>{5, 9, 7} << 2 << QStringList{"Ann", "Bob", "Cid"} << "8";
    QTest::newRow("last stored is the largest number: the smallest free one")
        << QList<int>{1, 2, 4, 2147483647} << 0 << QStringList{"Ann"} << "3";
    QTest::newRow("largest number alone") << QList<int>{2147483647} << 0 << QStringList{} << "1";
}

void TestFrmPlieurs::load() {
    QFETCH(QList<int>, storedNumbers);
    QFETCH(int, activeMembers);
    QFETCH(QStringList, missingNames);
    QFETCH(QString, proposal);

    test::TempDatabase tmp;
    for (int n : storedNumbers)
        addMemberRow(tmp, n, QStringLiteral("F%1").arg(n));
    for (int i = 0; i < activeMembers; ++i)
        addActiveRow(tmp, storedNumbers.at(i), QStringLiteral("F%1").arg(storedNumbers.at(i)), -1,
                     -1);
    for (int i = 0; i < missingNames.size(); ++i)
        addMissingRow(tmp, missingNames.at(i), 100 + i);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);

    QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des plieurs - V1.1"));
    QCOMPARE(box(w, "qv_ref_list")->text(), proposal);
    QCOMPARE(box(w, "Plieur_qv")->text(), QString());
    // The counters show the tables from the start; the missing one without its dummy row.
    QCOMPARE(label(w, "nb_plieurs"), QString::number(storedNumbers.size()));
    QCOMPARE(label(w, "nb_actifs"), QString::number(activeMembers));
    QCOMPARE(label(w, "nb_missing"), QString::number(missingNames.size()));

    Grid* plieurs = grid(w, "grille_plieurs");
    Grid* actifs = grid(w, "grille_actifs");
    Grid* missing = grid(w, "grille_missing");
    QCOMPARE(header(plieurs), (QStringList{"QV-ref", "Plieur"}));
    QCOMPARE(header(actifs), (QStringList{"QV-ref°", "7 j", "365 j", "Plieur"}));
    QCOMPARE(header(missing), (QStringList{"Folder", "Plieur"}));
    QVERIFY(actifs->isCenteredAt(0, 1) && actifs->isCenteredAt(0, 2));
    QCOMPARE(plieurs->colWidthTwips(0), 700 / 15 * 15);
    QCOMPARE(plieurs->colWidthTwips(1), 3000);
    QCOMPARE(actifs->colWidthTwips(1), 500 / 15 * 15);
    for (Grid* g : {plieurs, actifs, missing})
        QCOMPARE(g->fontSize(), 10);
    // Register and active members wait for "Afficher tout".
    QCOMPARE(plieurs->rows(), 3);
    QCOMPARE(column(plieurs, 0), (QStringList{"", ""}));
    QCOMPARE(actifs->rows(), 3);
    // The missing names without the dummy row, two empty rows below.
    QCOMPARE(missing->rows(), int(missingNames.size()) + 3);
    QCOMPARE(column(missing, 1), (missingNames + QStringList{"", ""}));
    if (!missingNames.isEmpty())
        QCOMPARE(missing->textAt(1, 0), QStringLiteral("100"));
    QCOMPARE(w->chosenMissingRow(), 0);
    QVERIFY(messages.messages().empty());
}

void TestFrmPlieurs::secondOpeningHasOneSuffix() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    QPointer<FrmPlieurs> first(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    w = openMembers(main);
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des plieurs - V1.1"));
    // Showing it again only brings it forward.
    QCOMPARE(openMembers(main), w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestion des plieurs - V1.1"));
}

void TestFrmPlieurs::registerFill_data() {
    QTest::addColumn<QList<int>>("storedNumbers");
    QTest::newRow("empty register") << QList<int>{};
    QTest::newRow("three, not in order") << QList<int>{5, 9, 7};
    QTest::newRow("more than the view shows") << [] {
        QList<int> numbers;
        for (int i = 60; i >= 1; --i)
            numbers << i * 3;
        return numbers;
    }();
}

void TestFrmPlieurs::registerFill() {
    QFETCH(QList<int>, storedNumbers);
    test::TempDatabase tmp;
    for (int n : storedNumbers)
        addMemberRow(tmp, n, QStringLiteral("F%1").arg(n));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    Grid* plieurs = grid(w, "grille_plieurs");

    QList<int> sorted = storedNumbers;
    std::sort(sorted.begin(), sorted.end());
    QStringList numbers;
    QStringList names;
    for (int n : sorted) {
        numbers << QString::number(n);
        names << QStringLiteral("F%1").arg(n);
    }
    for (int press = 0; press < 2; ++press) { // a second press gives the same rows, not more
        button(w, "bt_all_qv")->click();
        QCOMPARE(plieurs->rows(), int(sorted.size()) + 1);
        QCOMPARE(column(plieurs, 0), numbers);
        QCOMPARE(column(plieurs, 1), names);
        if (!sorted.isEmpty())
            QVERIFY(rowInView(plieurs, plieurs->rows() - 1)); // the highest numbers in view
    }
    if (sorted.size() > 30)
        QVERIFY(!rowInView(plieurs, 1));
    QVERIFY(messages.messages().empty());
}

void TestFrmPlieurs::activeFill_data() {
    QTest::addColumn<bool>("searchFirst");
    QTest::addColumn<QStringList>("refs");
    QTest::newRow("storage order") << false << QStringList{"30", "10", "20"};
    QTest::newRow("by number after a search") << true << QStringList{"10", "20", "30"};
}

void TestFrmPlieurs::activeFill() {
    QFETCH(bool, searchFirst);
    QFETCH(QStringList, refs);
    test::TempDatabase tmp;
    addActiveRow(tmp, 30, QStringLiteral("C"), -1, 0);
    addActiveRow(tmp, 10, QStringLiteral("A"), 0, -1);
    addActiveRow(tmp, 20, QStringLiteral("B"), -1, -1);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    if (searchFirst) {
        box(w, "qv_ref_actifs")->setText(QStringLiteral("20"));
        button(w, "bt_search")->click();
    }
    Grid* actifs = grid(w, "grille_actifs");
    button(w, "bbt_all_actifs")->click();
    QCOMPARE(actifs->rows(), 4);
    QCOMPARE(column(actifs, 0), refs);
    for (int r = 1; r < actifs->rows(); ++r) {
        const QString ref = actifs->textAt(r, 0);
        // "7 j" shows actif, "365 j" shows semaine.
        const QString expected = ref == "30" ? "Y|N|C" : ref == "10" ? "N|Y|A" : "Y|Y|B";
        QCOMPARE(QStringList({actifs->textAt(r, 1), actifs->textAt(r, 2), actifs->textAt(r, 3)})
                     .join('|'),
                 expected);
        QVERIFY(actifs->isCenteredAt(r, 1) && actifs->isCenteredAt(r, 2));
        QVERIFY(!actifs->isCenteredAt(r, 0));
    }
    QCOMPARE(actifs->topRow(), 1);
    QVERIFY(messages.messages().empty());
}

void TestFrmPlieurs::fillsHaveNo16BitLimit() {
    test::TempDatabase tmp;
    tmp.exec(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40000) "
        "INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) SELECT x, 'F' || x, '' FROM n"));
    tmp.exec(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40000) "
        "INSERT INTO actifs (ref, plieur, actif, semaine) SELECT x, 'F' || x, -1, 0 FROM n"));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    Grid* plieurs = grid(w, "grille_plieurs");
    Grid* actifs = grid(w, "grille_actifs");
    button(w, "bt_all_qv")->click();
    button(w, "bbt_all_actifs")->click();
    QCOMPARE(plieurs->rows(), 40001);
    QCOMPARE(plieurs->textAt(40000, 0), QStringLiteral("40000"));
    QVERIFY(rowInView(plieurs, 40000));
    QCOMPARE(actifs->rows(), 40001);
    QCOMPARE(actifs->textAt(40000, 3), QStringLiteral("F40000"));
    QVERIFY(actifs->isCenteredAt(40000, 2));
    QVERIFY(rowInView(actifs, 1));
    QCOMPARE(box(w, "qv_ref_list")->text(), QStringLiteral("40001"));
    QVERIFY(messages.messages().empty());
}

void TestFrmPlieurs::fillErrorIsShownAndWindowGoesOn() {
    test::TempDatabase tmp;
    addActiveRow(tmp, 1, QStringLiteral("A"), -1, -1);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    tmp.exec(QStringLiteral("DROP TABLE actifs"));
    button(w, "bbt_all_actifs")->click();
    QCOMPARE(messages.messages().size(), size_t(1));
    QVERIFY(messages.last().startsWith(QStringLiteral("Erreur ")));
    QVERIFY(messages.last().contains(QStringLiteral("actifs")));
    QCOMPARE(grid(w, "grille_actifs")->rows(), 3);
    // The rest of the window still works.
    QVERIFY(button(w, "bbt_all_actifs")->isEnabled());
    addMemberRow(tmp, 4, QStringLiteral("D"));
    button(w, "bt_all_qv")->click();
    QCOMPARE(column(grid(w, "grille_plieurs"), 1), QStringList{"D"});
}

void TestFrmPlieurs::fillHoldsOffWritesAndKeepsRepainting() {
    test::TempDatabase tmp;
    addMemberRow(tmp, 1, QStringLiteral("A"));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    box(w, "Plieur_qv")->setText(QStringLiteral("Newcomer"));

    bool ranDuringFill = false;
    QStringList enabledDuringFill;
    QTimer::singleShot(0, w, [&] {
        ranDuringFill = true;
        for (const char* name :
             {"bt_all_qv", "bbt_all_actifs", "bt_add_qv_ref", "bt_maj_actifs", "bt_search"})
            if (button(w, name)->isEnabled())
                enabledDuringFill << QLatin1String(name);
        button(w, "bt_add_qv_ref")->click(); // held off: nothing is registered
        button(w, "bbt_all_actifs")->click();
    });
    button(w, "bt_all_qv")->click();
    QVERIFY(ranDuringFill); // events ran while the fill was going on
    QCOMPARE(enabledDuringFill, QStringList{"bt_search"});
    QCOMPARE(tmp.count(QStringLiteral("plieurs")), qint64(1));
    QCOMPARE(grid(w, "grille_actifs")->rows(), 3);
    QVERIFY(button(w, "bt_add_qv_ref")->isEnabled());
    QVERIFY(messages.messages().empty());

    // Work of another window on the data holds them off too.
    {
        BusyScope busy;
        QVERIFY(!button(w, "bt_add_qv_ref")->isEnabled());
        QVERIFY(!button(w, "bt_all_qv")->isEnabled());
    }
    QVERIFY(button(w, "bt_add_qv_ref")->isEnabled());
}

void TestFrmPlieurs::rowClicks() {
    test::TempDatabase tmp;
    addMemberRow(tmp, 12, QStringLiteral("Ann"));
    addActiveRow(tmp, 12, QStringLiteral("Ann"), 0, -1);
    addMissingRow(tmp, QStringLiteral("Zed"), 77);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    Grid* plieurs = grid(w, "grille_plieurs");
    Grid* actifs = grid(w, "grille_actifs");
    Grid* missing = grid(w, "grille_missing");

    // An empty register row changes nothing.
    clickCell(plieurs, 1, 0);
    QCOMPARE(box(w, "qv_ref_list")->text(), QStringLiteral("13"));
    QCOMPARE(box(w, "Plieur_qv")->text(), QString());

    button(w, "bt_all_qv")->click();
    clickCell(plieurs, 1, 1);
    QCOMPARE(box(w, "qv_ref_list")->text(), QStringLiteral("12"));
    QCOMPARE(box(w, "Plieur_qv")->text(), QStringLiteral("Ann"));

    button(w, "bbt_all_actifs")->click();
    clickCell(actifs, 1, 3);
    QCOMPARE(box(w, "qv_ref_actifs")->text(), QStringLiteral("12"));
    QCOMPARE(box(w, "plieurs_actifs")->text(), QStringLiteral("Ann"));
    QVERIFY(option(w, "opt_inactif")->isChecked());
    QVERIFY(option(w, "opt_7")->isChecked());

    // An empty row of the active-member grid, in a window not filled yet.
    FrmVemo main2(tmp.db());
    FrmPlieurs* w2 = openMembers(main2);
    Grid* actifs2 = grid(w2, "grille_actifs");
    box(w2, "qv_ref_actifs")->setText(QStringLiteral("5"));
    box(w2, "plieurs_actifs")->setText(QStringLiteral("X"));
    clickCell(actifs2, 2, 0);
    QCOMPARE(box(w2, "qv_ref_actifs")->text(), QString());
    QCOMPARE(box(w2, "plieurs_actifs")->text(), QString());
    QVERIFY(option(w2, "opt_inactif")->isChecked());
    QVERIFY(option(w2, "opt_365")->isChecked());

    // A missing name goes to the name box; the number box keeps its proposal.
    box(w, "qv_ref_list")->setText(QStringLiteral("40"));
    clickCell(missing, 1, 0);
    QCOMPARE(box(w, "Plieur_qv")->text(), QStringLiteral("Zed"));
    QCOMPARE(box(w, "qv_ref_list")->text(), QStringLiteral("40"));
    QCOMPARE(w->chosenMissingRow(), 1);
    QCOMPARE(missing->tag(), 1);
    // An empty trailing row empties the name box and is still the chosen row.
    clickCell(missing, 3, 1);
    QCOMPARE(box(w, "Plieur_qv")->text(), QString());
    QCOMPARE(w->chosenMissingRow(), 3);
    QVERIFY(messages.messages().empty());
}

void TestFrmPlieurs::addRefusals_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    const QString noKey = QStringLiteral("Clé non renseignée.");
    const QString badKey = QStringLiteral("Clé non numérique.");
    const QString noName = QStringLiteral("Plieur non renseigné.");
    QTest::newRow("no key, no name") << ""
                                     << "" << noKey;
    QTest::newRow("blank key") << "   "
                               << "Bob" << noKey;
    QTest::newRow("letters, no name") << "abc"
                                      << "" << badKey;
    QTest::newRow("decimal comma") << "1,5"
                                   << "Bob" << badKey;
    QTest::newRow("decimal point") << "1.5"
                                   << "Bob" << badKey;
    QTest::newRow("exponent") << "1e3"
                              << "Bob" << badKey;
    QTest::newRow("trailing letters") << "12abc"
                                      << "Bob" << badKey;
    QTest::newRow("sql text") << "1 OR 1=1"
                              << "Bob" << badKey;
    QTest::newRow("too big for 32 bits") << "2147483648"
                                         << "Bob" << badKey;
    QTest::newRow("no name") << "8"
                             << "" << noName;
    QTest::newRow("blank name") << "8"
                                << "   " << noName;
    QTest::newRow("number taken") << "5"
                                  << "Bob"
                                  << "La clé 5 existe déjà pour Ann.";
    QTest::newRow("number taken, typed with a blank") << " 5"
                                                      << "Bob"
                                                      << "La clé  5 existe déjà pour Ann.";
    QTest::newRow("number taken, leading zero") << "05"
                                                << "Bob"
                                                << "La clé 05 existe déjà pour Ann.";
}

void TestFrmPlieurs::addRefusals() {
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, message);

    test::TempDatabase tmp;
    addMemberRow(tmp, 5, QStringLiteral("Ann"));
    addActiveRow(tmp, 5, QStringLiteral("Ann"), -1, -1);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    button(w, "bt_all_qv")->click();
    const QString before = allTables(tmp);

    box(w, "qv_ref_list")->setText(key);
    box(w, "Plieur_qv")->setText(name);
    button(w, "bt_add_qv_ref")->click();
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QCOMPARE(allTables(tmp), before);
    QCOMPARE(grid(w, "grille_plieurs")->rows(), 2);
    QCOMPARE(grid(w, "grille_actifs")->rows(), 3);
    QCOMPARE(box(w, "qv_ref_list")->text(), key);
    QCOMPARE(box(w, "Plieur_qv")->text(), name);
    QCOMPARE(label(w, "nb_plieurs"), QStringLiteral("1")); // as at opening
}

void TestFrmPlieurs::addRegisters_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");

    QTest::newRow("proposed number") << "6"
                                     << "Bob" << 6;
    QTest::newRow("leading blank") << " 12"
                                   << "Bob" << 12;
    QTest::newRow("largest number") << "2147483647"
                                    << "Bob" << 2147483647;
    QTest::newRow("name twice in the register") << "9"
                                                << "Ann" << 9;
    QTest::newRow("quote") << "6"
                           << "O'Brien" << 6;
    QTest::newRow("sql text") << "6"
                              << "x'); DROP TABLE plieurs; --" << 6;
    QTest::newRow("double quotes") << "6"
                                   << "\"Le\" plieur" << 6;
    // The previous day's ranking holds the name so (below): a member's real name.
    QTest::newRow("blanks kept") << "6"
                                 << "  Bob  " << 6;
    QTest::newRow("accents") << "6"
                             << "Zoé Müller" << 6;
}

void TestFrmPlieurs::addRegisters() {
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(int, number);

    test::TempDatabase tmp;
    addMemberRow(tmp, 5, QStringLiteral("Ann"));
    addActiveRow(tmp, 5, QStringLiteral("Ann"), -1, -1);
    addMissingRow(tmp, QStringLiteral("Zed"), 77);
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3);
    if (name != name.trimmed()) {
        Statement held =
            tmp.db().prepare(QStringLiteral("INSERT INTO vemo_hier (pos, plieur) VALUES (1, ?1)"));
        held.bind(1, name).run();
    }
    const QString ranking = tmp.dump(QStringLiteral("vemo_jour"));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    QCOMPARE(box(w, "qv_ref_list")->text(), QStringLiteral("6"));

    box(w, "qv_ref_list")->setText(key);
    box(w, "Plieur_qv")->setText(name);
    button(w, "bt_add_qv_ref")->click();
    QVERIFY2(messages.messages().empty(), qPrintable(messages.last()));

    // Both tables, the name as typed and its key, so that the next import finds the member.
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")),
             QStringLiteral("5|Ann|\n%1|%2|%3").arg(number).arg(name, calcul_ascii(name)));
    QCOMPARE(MemberKeyLookup(tmp.db()).find(calcul_ascii(name)), std::optional<qint64>(number));
    QCOMPARE(tmp.dump(QStringLiteral("actifs")),
             QStringLiteral("5|Ann|-1|-1\n%1|%2|-1|-1").arg(number).arg(name));
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), ranking);
    QCOMPARE(tmp.count(QStringLiteral("missing")), qint64(2));

    // In place of the two empty rows of the grids not filled yet, the key shown as typed.
    Grid* plieurs = grid(w, "grille_plieurs");
    QCOMPARE(plieurs->rows(), 2);
    QCOMPARE(plieurs->textAt(1, 0), key);
    QCOMPARE(plieurs->textAt(1, 1), name);
    Grid* actifs = grid(w, "grille_actifs");
    QCOMPARE(actifs->rows(), 2);
    QCOMPARE(QStringList({actifs->textAt(1, 0), actifs->textAt(1, 1), actifs->textAt(1, 2),
                          actifs->textAt(1, 3)}),
             QStringList({key, "Y", "Y", name}));
    QVERIFY(actifs->isCenteredAt(1, 1) && actifs->isCenteredAt(1, 2));
    QVERIFY(rowInView(plieurs, 1));
    QVERIFY(rowInView(actifs, 1));
    QCOMPARE(grid(w, "grille_missing")->rows(), 4);

    QCOMPARE(label(w, "nb_plieurs"), QStringLiteral("2"));
    QCOMPARE(label(w, "nb_actifs"), QStringLiteral("2"));
    QCOMPARE(label(w, "nb_missing"), QStringLiteral("1"));
    QCOMPARE(box(w, "Plieur_qv")->text(), QString());

    // The next free number is proposed again, and a second "Ajouter" registers under it.
    const QString next = box(w, "qv_ref_list")->text();
    QCOMPARE(parseRegisterNumber(next), proposedMemberNumber(tmp.db()));
    QVERIFY(!next.isEmpty() || number == 2147483647);
    if (!next.isEmpty()) {
        box(w, "Plieur_qv")->setText(QStringLiteral("Cid"));
        button(w, "bt_add_qv_ref")->click();
        QVERIFY2(messages.messages().empty(), qPrintable(messages.last()));
        QCOMPARE(plieurs->rows(), 3);
        QVERIFY(column(plieurs, 1).contains(QStringLiteral("Cid")));
    }

    // "Afficher tout" afterwards shows the stored numbers in the same order.
    const QStringList shown = column(plieurs, 0);
    button(w, "bt_all_qv")->click();
    QStringList stored = column(plieurs, 0);
    stored.removeAll(QStringLiteral("5"));
    QStringList shownNumbers;
    for (const QString& text : shown)
        shownNumbers << QString::number(*parseRegisterNumber(text));
    QCOMPARE(shownNumbers, stored);
}

void TestFrmPlieurs::enterRegisters() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    box(w, "Plieur_qv")->setText(QStringLiteral("Ann"));
    QTest::keyClick(box(w, "Plieur_qv"), Qt::Key_Return);
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")),
             QStringLiteral("1|Ann|") + calcul_ascii(QStringLiteral("Ann")));
    box(w, "qv_ref_list")->setText(QStringLiteral("2"));
    box(w, "Plieur_qv")->setText(QStringLiteral("Bob"));
    QTest::keyClick(box(w, "qv_ref_list"), Qt::Key_Enter);
    QCOMPARE(tmp.count(QStringLiteral("plieurs")), qint64(2));
    QVERIFY(messages.messages().empty());
}

void TestFrmPlieurs::addAfterGridsFilled() {
    test::TempDatabase tmp;
    addMemberRow(tmp, 3, QStringLiteral("Ann"));
    addActiveRow(tmp, 3, QStringLiteral("Ann"), -1, -1);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    button(w, "bt_all_qv")->click();
    button(w, "bbt_all_actifs")->click();
    box(w, "qv_ref_list")->setText(QStringLiteral("1"));
    box(w, "Plieur_qv")->setText(QStringLiteral("Bob"));
    button(w, "bt_add_qv_ref")->click();
    // The register in number order, as "Afficher tout" lists it; the active records in their
    // stored order.
    QCOMPARE(column(grid(w, "grille_plieurs"), 1), (QStringList{"Bob", "Ann"}));
    QCOMPARE(column(grid(w, "grille_actifs"), 3), (QStringList{"Ann", "Bob"}));
    // The number after the last one registered, 2, goes between the two; 3 is taken.
    QCOMPARE(box(w, "qv_ref_list")->text(), QStringLiteral("2"));
    box(w, "Plieur_qv")->setText(QStringLiteral("Cid"));
    button(w, "bt_add_qv_ref")->click();
    QCOMPARE(column(grid(w, "grille_plieurs"), 1), (QStringList{"Bob", "Cid", "Ann"}));
    QCOMPARE(box(w, "qv_ref_list")->text(), QStringLiteral("4"));
    button(w, "bt_all_qv")->click();
    QCOMPARE(column(grid(w, "grille_plieurs"), 1), (QStringList{"Bob", "Cid", "Ann"}));
    QVERIFY(messages.messages().empty());
}

void TestFrmPlieurs::addEngineErrorChangesNothing() {
    test::TempDatabase tmp;
    addMemberRow(tmp, 3, QStringLiteral("Ann"));
    tmp.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON actifs "
                            "BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    const QString before = allTables(tmp);
    box(w, "Plieur_qv")->setText(QStringLiteral("Bob"));
    button(w, "bt_add_qv_ref")->click();
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Error);
    QVERIFY(messages.last().startsWith(QStringLiteral("Erreur ")));
    QVERIFY(messages.last().contains(QStringLiteral("refusé")));
    QCOMPARE(allTables(tmp), before);
    QCOMPARE(grid(w, "grille_plieurs")->rows(), 3);
    QCOMPARE(box(w, "Plieur_qv")->text(), QStringLiteral("Bob"));

    // The window goes on: once the table accepts again, the same action registers.
    tmp.exec(QStringLiteral("DROP TRIGGER refuse"));
    messages.clear();
    button(w, "bt_add_qv_ref")->click();
    QVERIFY(messages.messages().empty());
    QCOMPARE(tmp.count(QStringLiteral("actifs")), qint64(1));
}

// Today's ranking P1..P6 with P2 and P5 missing from the register (P5 twice in the list).
struct ResolvingDay {
    explicit ResolvingDay(test::TempDatabase& tmp) {
        tmp.setSettings(tmp.dir(), 100);
        tmp.fillRanking(QStringLiteral("vemo_jour"), 6);
        tmp.exec(QStringLiteral("UPDATE vemo_jour SET \"qv-ref\" = '1' || pos "
                                "WHERE plieur NOT IN ('P2', 'P5')"));
        tmp.exec(QStringLiteral("INSERT INTO vemo_jour (pos, plieur, folding, points, WU, "
                                "\"qv-ref\") VALUES (7, 'P5', 1007, '1', '1', '\?\?\?')"));
        addMemberRow(tmp, 10, QStringLiteral("Old"));
        addMissingRow(tmp, QStringLiteral("P2"), 1002);
        addMissingRow(tmp, QStringLiteral("P5"), 1005);
        addMissingRow(tmp, QStringLiteral("P5"), 1007);
    }
};

QStringList qvRefs(const Grid* jour) {
    return column(jour, RankingColumn::QvRef);
}

void TestFrmPlieurs::resolveMissingName() {
    test::TempDatabase tmp;
    ResolvingDay day(tmp);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.setNotFoundCount(3); // as the import left it
    FrmPlieurs* w = openMembers(main);
    Grid* missing = grid(w, "grille_missing");
    QCOMPARE(column(missing, 1), (QStringList{"P2", "P5", "P5", "", ""}));
    QCOMPARE(qvRefs(main.gridJour()), (QStringList{"11", "???", "13", "14", "???", "16", "???"}));

    clickCell(missing, 2, 1);
    QCOMPARE(box(w, "Plieur_qv")->text(), QStringLiteral("P5"));
    QCOMPARE(box(w, "qv_ref_list")->text(), QStringLiteral("11"));
    button(w, "bt_add_qv_ref")->click();
    QVERIFY2(messages.messages().empty(), qPrintable(messages.last()));

    // Main window: both rows of the name take the number, the count goes down by them.
    QCOMPARE(qvRefs(main.gridJour()), (QStringList{"11", "???", "13", "14", "11", "16", "11"}));
    QCOMPARE(main.notFoundCount(), 1);
    // Tables.
    QCOMPARE(tmp.dump(QStringLiteral("missing")), QStringLiteral("dummy|0\nP2|1002"));
    Statement refs = tmp.db().prepare(
        QStringLiteral("SELECT group_concat(\"qv-ref\", ',') FROM (SELECT \"qv-ref\" FROM "
                       "vemo_jour ORDER BY pos)"));
    refs.step();
    QCOMPARE(refs.text(0), QStringLiteral("11,???,13,14,11,16,11"));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")),
             QStringLiteral("10|Old|\n11|P5|") + calcul_ascii(QStringLiteral("P5")));
    QCOMPARE(tmp.dump(QStringLiteral("actifs")), QStringLiteral("11|P5|-1|-1"));
    // This window: the name's rows gone, the member at the end of both grids.
    QCOMPARE(column(missing, 1), (QStringList{"P2", "", ""}));
    QCOMPARE(label(w, "nb_missing"), QStringLiteral("1"));
    QCOMPARE(label(w, "nb_plieurs"), QStringLiteral("2"));
    QCOMPARE(column(grid(w, "grille_plieurs"), 1).last(), QStringLiteral("P5"));
    QCOMPARE(column(grid(w, "grille_actifs"), 3).last(), QStringLiteral("P5"));
    QCOMPARE(w->chosenMissingRow(), 0);

    // The choice was used up: a typed name now is a plain registration, which resolves a
    // missing name all the same.
    box(w, "qv_ref_list")->setText(QStringLiteral("12"));
    box(w, "Plieur_qv")->setText(QStringLiteral("P2"));
    button(w, "bt_add_qv_ref")->click();
    QVERIFY(messages.messages().empty());
    QCOMPARE(tmp.dump(QStringLiteral("missing")), QStringLiteral("dummy|0"));
    refs.reset();
    refs.step();
    QCOMPARE(refs.text(0), QStringLiteral("11,12,13,14,11,16,11"));
    // ...and shows it as a resolution does.
    QCOMPARE(qvRefs(main.gridJour()), (QStringList{"11", "12", "13", "14", "11", "16", "11"}));
    QCOMPARE(main.notFoundCount(), 0);
    QCOMPARE(column(missing, 1), (QStringList{"", ""}));
    QCOMPARE(label(w, "nb_missing"), QStringLiteral("0"));
    QCOMPARE(column(grid(w, "grille_plieurs"), 1).last(), QStringLiteral("P2"));
}

void TestFrmPlieurs::resolveRefusals_data() {
    QTest::addColumn<int>("missingRow");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("beforeClick"); // SQL run after the window opened
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");

    QTest::newRow("number taken comes first")
        << 1 << "10"
        << ""
        << "La clé 10 existe déjà pour Old." << int(MessageIcon::Warning);
    QTest::newRow("not in today's ranking")
        << 4 << "11"
        << ""
        << "Folding Ghost non trouvé dans la liste des Vemo du jour." << int(MessageIcon::Error);
    QTest::newRow("no longer on the missing list")
        << 1 << "11"
        << "DELETE FROM missing WHERE plieur = 'P2'"
        << "Erreur. P2 non trouvé." << int(MessageIcon::Error);
}

void TestFrmPlieurs::resolveRefusals() {
    QFETCH(int, missingRow);
    QFETCH(QString, key);
    QFETCH(QString, beforeClick);
    QFETCH(QString, message);
    QFETCH(int, icon);

    test::TempDatabase tmp;
    ResolvingDay day(tmp);
    addMissingRow(tmp, QStringLiteral("Ghost"), 999);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.setNotFoundCount(3);
    FrmPlieurs* w = openMembers(main);
    if (!beforeClick.isEmpty())
        tmp.exec(beforeClick);
    const QString before = allTables(tmp);
    const QStringList refsBefore = qvRefs(main.gridJour());
    const QStringList missingBefore = column(grid(w, "grille_missing"), 1);

    clickCell(grid(w, "grille_missing"), missingRow, 1);
    box(w, "qv_ref_list")->setText(key);
    button(w, "bt_add_qv_ref")->click();
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(int(messages.messages().front().icon), icon);
    QCOMPARE(allTables(tmp), before);
    QCOMPARE(qvRefs(main.gridJour()), refsBefore);
    QCOMPARE(main.notFoundCount(), 3);
    QCOMPARE(column(grid(w, "grille_missing"), 1), missingBefore);
    QCOMPARE(grid(w, "grille_plieurs")->rows(), 3);
    QCOMPARE(w->chosenMissingRow(), missingRow); // nothing was done: still chosen
}

void TestFrmPlieurs::chosenRowForgottenWhenNameChanges() {
    test::TempDatabase tmp;
    ResolvingDay day(tmp);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.setNotFoundCount(3);
    FrmPlieurs* w = openMembers(main);
    clickCell(grid(w, "grille_missing"), 1, 1);
    QCOMPARE(w->chosenMissingRow(), 1);
    box(w, "Plieur_qv")->setText(QStringLiteral("P2 bis"));
    QCOMPARE(w->chosenMissingRow(), 0);
    box(w, "Plieur_qv")->setText(QStringLiteral("P2")); // typed back: a plain name now
    button(w, "bt_add_qv_ref")->click();
    QVERIFY(messages.messages().empty());
    // A plain registration of a missing name resolves it too.
    QCOMPARE(tmp.dump(QStringLiteral("missing")), QStringLiteral("dummy|0\nP5|1005\nP5|1007"));
    QCOMPARE(tmp.count(QStringLiteral("plieurs")), qint64(2));
    QCOMPARE(qvRefs(main.gridJour()), (QStringList{"11", "11", "13", "14", "???", "16", "???"}));
    QCOMPARE(main.notFoundCount(), 2);
    QCOMPARE(column(grid(w, "grille_missing"), 1), (QStringList{"P5", "P5", "", ""}));
    QCOMPARE(label(w, "nb_missing"), QStringLiteral("2"));

    // A click on a register row replaces the name as well.
    clickCell(grid(w, "grille_missing"), 2, 1);
    QCOMPARE(w->chosenMissingRow(), 2);
    button(w, "bt_all_qv")->click();
    clickCell(grid(w, "grille_plieurs"), 1, 0);
    QCOMPARE(box(w, "Plieur_qv")->text(), QStringLiteral("Old"));
    QCOMPARE(w->chosenMissingRow(), 0);
}

void TestFrmPlieurs::addRefusesAKeyTaken_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("same name, another number")
        << QStringLiteral("Zoé")
        << QStringLiteral("Le plieur Zoé est déjà enregistré sous la clé 5 (Zoé).");
    QTest::newRow("same name written decomposed")
        << QStringLiteral("Zoe\u0301")
        << QStringLiteral("Le plieur Zoe\u0301 est déjà enregistré sous la clé 5 (Zoé).");
    // The import would still find number 7 under it.
    QTest::newRow("a name another number had") << QStringLiteral("Vieux")
                                               << QStringLiteral("Le plieur Vieux est déjà "
                                                                 "enregistré sous la clé 7 "
                                                                 "(Vieux).");
    QTest::newRow("blanks at the ends, in no ranking")
        << QStringLiteral(" Bob ")
        << QStringLiteral("Le nom «  Bob  » commence ou finit par un blanc, et aucun classement "
                          "ne le porte ainsi.");
}

void TestFrmPlieurs::addRefusesAKeyTaken() {
    QFETCH(QString, name);
    QFETCH(QString, message);

    test::TempDatabase tmp;
    addMember(tmp.db(),
              MemberRecord{5, QStringLiteral("Zoé"), calcul_ascii(QStringLiteral("Zoé"))});
    addActiveRow(tmp, 5, QStringLiteral("Zoé"), -1, -1);
    tmp.exec(QStringLiteral("INSERT INTO plieurs_noms VALUES (7, 'Vieux', '%1')")
                 .arg(calcul_ascii(QStringLiteral("Vieux"))));
    tmp.exec(QStringLiteral("INSERT INTO vemo_jour (pos, plieur) VALUES (1, 'Bob')"));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    const QString before = allTables(tmp);

    box(w, "qv_ref_list")->setText(QStringLiteral("6"));
    box(w, "Plieur_qv")->setText(name);
    button(w, "bt_add_qv_ref")->click();
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QCOMPARE(allTables(tmp), before);
    QCOMPARE(grid(w, "grille_plieurs")->rows(), 3);
    QCOMPARE(grid(w, "grille_actifs")->rows(), 3);
    QCOMPARE(box(w, "Plieur_qv")->text(), name);
    QCOMPARE(label(w, "nb_plieurs"), QStringLiteral("1"));
}

void TestFrmPlieurs::attachesToTheMemberOfThatName_data() {
    QTest::addColumn<bool>("chosen"); // picked in the missing grid, or typed
    QTest::newRow("chosen in the missing grid") << true;
    QTest::newRow("typed") << false;
}

void TestFrmPlieurs::attachesToTheMemberOfThatName() {
    QFETCH(bool, chosen);
    test::TempDatabase tmp;
    ResolvingDay day(tmp);
    // The register gives P2 its number already, but without the key the import looks for.
    addMemberRow(tmp, 20, QStringLiteral("P2"));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    FrmPlieurs* w = openMembers(main);
    QCOMPARE(main.notFoundCount(), 3);
    if (chosen)
        clickCell(grid(w, "grille_missing"), 1, 1);
    else
        box(w, "Plieur_qv")->setText(QStringLiteral("P2"));
    box(w, "qv_ref_list")->setText(QStringLiteral("20"));
    button(w, "bt_add_qv_ref")->click();
    QVERIFY2(messages.messages().empty(), qPrintable(messages.last()));

    // Tables: the member keyed, nothing added, the name resolved.
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")),
             QStringLiteral("10|Old|\n20|P2|") + calcul_ascii(QStringLiteral("P2")));
    QCOMPARE(tmp.count(QStringLiteral("actifs")), qint64(0));
    QCOMPARE(tmp.dump(QStringLiteral("missing")), QStringLiteral("dummy|0\nP5|1005\nP5|1007"));
    // Main window: the row takes the number, the count follows.
    QCOMPARE(qvRefs(main.gridJour()), (QStringList{"11", "20", "13", "14", "???", "16", "???"}));
    QCOMPARE(main.notFoundCount(), 2);
    // This window: no new register or active row, the missing row gone.
    QCOMPARE(grid(w, "grille_plieurs")->rows(), 3);
    QCOMPARE(grid(w, "grille_actifs")->rows(), 3);
    QCOMPARE(column(grid(w, "grille_missing"), 1), (QStringList{"P5", "P5", "", ""}));
    QCOMPARE(label(w, "nb_plieurs"), QStringLiteral("2"));
    QCOMPARE(label(w, "nb_actifs"), QStringLiteral("0"));
    QCOMPARE(label(w, "nb_missing"), QStringLiteral("2"));
    // The next free number proposed, as after any "Ajouter".
    QCOMPARE(box(w, "qv_ref_list")->text(), QStringLiteral("21"));
    QCOMPARE(box(w, "Plieur_qv")->text(), QString());
    QCOMPARE(w->chosenMissingRow(), 0);
}

void TestFrmPlieurs::search_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("name");

    QTest::newRow("empty") << ""
                           << "QV-ref non renseignée."
                           << "";
    QTest::newRow("blank") << "  "
                           << "QV-ref non renseignée."
                           << "";
    QTest::newRow("letters") << "abc"
                             << "QV-ref non numérique."
                             << "";
    QTest::newRow("decimal") << "7,5"
                             << "QV-ref non numérique."
                             << "";
    QTest::newRow("sql text") << "7 OR 1=1"
                              << "QV-ref non numérique."
                              << "";
    QTest::newRow("too big") << "99999999999"
                             << "QV-ref non numérique."
                             << "";
    QTest::newRow("not on the list") << "99"
                                     << "La clé 99 n'existe pas."
                                     << "";
    QTest::newRow("found") << "7"
                           << ""
                           << "Bea";
    QTest::newRow("found, leading blank") << " 7"
                                          << ""
                                          << "Bea";
}

void TestFrmPlieurs::search() {
    QFETCH(QString, key);
    QFETCH(QString, message);
    QFETCH(QString, name);

    test::TempDatabase tmp;
    addActiveRow(tmp, 3, QStringLiteral("Al"), -1, -1);
    addActiveRow(tmp, 7, QStringLiteral("Bea"), 0, -1);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    box(w, "qv_ref_actifs")->setText(key);
    button(w, "bt_search")->click();
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QCOMPARE(box(w, "plieurs_actifs")->text(), name);
    QCOMPARE(box(w, "qv_ref_actifs")->text(), key);
    const bool found = !name.isEmpty();
    QCOMPARE(option(w, "opt_actif")->isChecked(), !found); // Bea: actif false
    QCOMPARE(option(w, "opt_7")->isChecked(), true);       // Bea: semaine true
}

void TestFrmPlieurs::searchReadsFlagsAsAClickDoes() {
    test::TempDatabase tmp;
    addActiveRow(tmp, 1, QStringLiteral("YY"), -1, -1);
    addActiveRow(tmp, 2, QStringLiteral("YN"), -1, 0);
    addActiveRow(tmp, 3, QStringLiteral("NY"), 0, -1);
    addActiveRow(tmp, 4, QStringLiteral("NN"), 0, 0);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    button(w, "bbt_all_actifs")->click();
    Grid* actifs = grid(w, "grille_actifs");
    for (int r = 1; r <= 4; ++r) {
        clickCell(actifs, r, 0);
        const bool clickActif = option(w, "opt_actif")->isChecked();
        const bool click7 = option(w, "opt_7")->isChecked();
        QCOMPARE(clickActif, actifs->textAt(r, 1) == "Y");
        QCOMPARE(click7, actifs->textAt(r, 2) == "Y");
        // Flip both, then search the same number.
        (clickActif ? option(w, "opt_inactif") : option(w, "opt_actif"))->setChecked(true);
        (click7 ? option(w, "opt_365") : option(w, "opt_7"))->setChecked(true);
        box(w, "plieurs_actifs")->clear();
        button(w, "bt_search")->click();
        QCOMPARE(box(w, "plieurs_actifs")->text(), actifs->textAt(r, 3));
        QCOMPARE(option(w, "opt_actif")->isChecked(), clickActif);
        QCOMPARE(option(w, "opt_inactif")->isChecked(), !clickActif);
        QCOMPARE(option(w, "opt_7")->isChecked(), click7);
        QCOMPARE(option(w, "opt_365")->isChecked(), !click7);
    }
    QVERIFY(messages.messages().empty());
}

void TestFrmPlieurs::update_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name"); // set as a click or a search would
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << ""
                           << "Bea"
                           << "Clé non renseignée.";
    QTest::newRow("blank, no name") << "  "
                                    << ""
                                    << "Clé non renseignée.";
    QTest::newRow("letters, no name") << "x"
                                      << ""
                                      << "Clé non numérique.";
    QTest::newRow("decimal") << "7.4"
                             << "Bea"
                             << "Clé non numérique.";
    QTest::newRow("too big") << "2147483648"
                             << "Bea"
                             << "Clé non numérique.";
    QTest::newRow("no name") << "7"
                             << ""
                             << "Plieur non renseigné.";
    QTest::newRow("blank name") << "7"
                                << "   "
                                << "Plieur non renseigné.";
    QTest::newRow("not on the list") << "99"
                                     << "Bea"
                                     << "Ref 99 non définie dans la liste des actifs";
    QTest::newRow("not on the list, as typed") << " 99"
                                               << "Bea"
                                               << "Ref  99 non définie dans la liste des actifs";
}

void TestFrmPlieurs::update() {
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, message);

    test::TempDatabase tmp;
    addActiveRow(tmp, 7, QStringLiteral("Bea"), 0, -1);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    const QString before = allTables(tmp);
    box(w, "qv_ref_actifs")->setText(key);
    box(w, "plieurs_actifs")->setText(name);
    option(w, "opt_365")->setChecked(true);
    button(w, "bt_maj_actifs")->click();
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QCOMPARE(allTables(tmp), before);
}

void TestFrmPlieurs::updateStoresFlags() {
    test::TempDatabase tmp;
    addActiveRow(tmp, 3, QStringLiteral("Al"), -1, -1);
    addActiveRow(tmp, 7, QStringLiteral("Bea"), 0, -1);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);

    // Right after opening, without a click or a search, there is no name.
    box(w, "qv_ref_actifs")->setText(QStringLiteral("7"));
    button(w, "bt_maj_actifs")->click();
    QCOMPARE(messages.texts(), QStringList{"Plieur non renseigné."});
    messages.clear();

    // Through a search, grid not shown.
    button(w, "bt_search")->click();
    option(w, "opt_actif")->setChecked(true);
    option(w, "opt_365")->setChecked(true);
    button(w, "bt_maj_actifs")->click();
    QVERIFY(messages.messages().empty());
    QCOMPARE(tmp.dump(QStringLiteral("actifs")), QStringLiteral("3|Al|-1|-1\n7|Bea|-1|0"));
    QCOMPARE(grid(w, "grille_actifs")->rows(), 3); // not shown: nothing to refresh

    // Through a click on the row shown: the row follows.
    button(w, "bbt_all_actifs")->click();
    Grid* actifs = grid(w, "grille_actifs");
    clickCell(actifs, 1, 0);
    QCOMPARE(box(w, "plieurs_actifs")->text(), QStringLiteral("Al"));
    option(w, "opt_inactif")->setChecked(true);
    button(w, "bt_maj_actifs")->click();
    QVERIFY(messages.messages().empty());
    QCOMPARE(tmp.dump(QStringLiteral("actifs")), QStringLiteral("3|Al|0|-1\n7|Bea|-1|0"));
    QCOMPARE(QStringList({actifs->textAt(1, 1), actifs->textAt(1, 2)}), QStringList({"N", "Y"}));
    QCOMPARE(QStringList({actifs->textAt(2, 1), actifs->textAt(2, 2)}), QStringList({"Y", "N"}));
    QVERIFY(actifs->isCenteredAt(1, 1));

    // A search now shows what was stored.
    box(w, "qv_ref_actifs")->setText(QStringLiteral("3"));
    option(w, "opt_actif")->setChecked(true);
    button(w, "bt_search")->click();
    QVERIFY(option(w, "opt_inactif")->isChecked());
    QVERIFY(option(w, "opt_7")->isChecked());
}

void TestFrmPlieurs::updateRefusesAnotherMember_data() {
    QTest::addColumn<bool>("byClick"); // Bea shown by a click on her row, or by a search
    QTest::newRow("shown by a search") << false;
    QTest::newRow("shown by a click") << true;
}

void TestFrmPlieurs::updateRefusesAnotherMember() {
    QFETCH(bool, byClick);
    test::TempDatabase tmp;
    addActiveRow(tmp, 3, QStringLiteral("Al"), -1, -1);
    addActiveRow(tmp, 7, QStringLiteral("Bea"), 0, -1);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    if (byClick) {
        button(w, "bbt_all_actifs")->click();
        clickCell(grid(w, "grille_actifs"), 2, 3);
    } else {
        box(w, "qv_ref_actifs")->setText(QStringLiteral("7"));
        button(w, "bt_search")->click();
    }
    QCOMPARE(box(w, "plieurs_actifs")->text(), QStringLiteral("Bea"));
    const QString before = allTables(tmp);

    // Another member's number typed over: Bea's flags would go to Al.
    box(w, "qv_ref_actifs")->setText(QStringLiteral("3"));
    option(w, "opt_365")->setChecked(true);
    button(w, "bt_maj_actifs")->click();
    QCOMPARE(messages.texts(),
             QStringList{"La clé 3 n'est pas celle du plieur affiché, Bea. Cliquer sur "
                         "« Rechercher » avant la mise à jour."});
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QCOMPARE(allTables(tmp), before);
    messages.clear();

    // The same number typed differently is the member shown.
    box(w, "qv_ref_actifs")->setText(QStringLiteral(" 7"));
    button(w, "bt_maj_actifs")->click();
    QVERIFY(messages.messages().empty());
    QCOMPARE(tmp.dump(QStringLiteral("actifs")), QStringLiteral("3|Al|-1|-1\n7|Bea|0|0"));
}

void TestFrmPlieurs::enterInTheSearchBoxSearches() {
    test::TempDatabase tmp;
    addActiveRow(tmp, 7, QStringLiteral("Bea"), 0, -1);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    box(w, "Plieur_qv")->setText(QStringLiteral("Newcomer")); // "Ajouter" would register it
    box(w, "qv_ref_actifs")->setText(QStringLiteral("7"));
    box(w, "qv_ref_actifs")->setFocus();
    QTest::keyClick(box(w, "qv_ref_actifs"), Qt::Key_Return);
    QCOMPARE(box(w, "plieurs_actifs")->text(), QStringLiteral("Bea"));
    QVERIFY(option(w, "opt_inactif")->isChecked());
    QCOMPARE(tmp.count(QStringLiteral("plieurs")), qint64(0));
    QCOMPARE(box(w, "Plieur_qv")->text(), QStringLiteral("Newcomer"));

    // A number not on the list: the search's own message, still nothing registered.
    box(w, "qv_ref_actifs")->setText(QStringLiteral("8"));
    QTest::keyClick(box(w, "qv_ref_actifs"), Qt::Key_Enter);
    QCOMPARE(messages.texts(), QStringList{"La clé 8 n'existe pas."});
    QCOMPARE(tmp.count(QStringLiteral("plieurs")), qint64(0));
}

void TestFrmPlieurs::searchAndUpdateOrderTheList() {
    test::TempDatabase tmp;
    addActiveRow(tmp, 9, QStringLiteral("C"), -1, -1);
    addActiveRow(tmp, 2, QStringLiteral("A"), -1, -1);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    Grid* actifs = grid(w, "grille_actifs");
    button(w, "bbt_all_actifs")->click();
    QCOMPARE(column(actifs, 0), (QStringList{"9", "2"}));

    // A refused search (checks failed) keeps the order.
    box(w, "qv_ref_actifs")->setText(QStringLiteral("x"));
    button(w, "bt_search")->click();
    button(w, "bbt_all_actifs")->click();
    QCOMPARE(column(actifs, 0), (QStringList{"9", "2"}));

    // An update of a number not on the list still orders it by number.
    box(w, "qv_ref_actifs")->setText(QStringLiteral("5"));
    box(w, "plieurs_actifs")->setText(QStringLiteral("C"));
    button(w, "bt_maj_actifs")->click();
    button(w, "bbt_all_actifs")->click();
    QCOMPARE(column(actifs, 0), (QStringList{"2", "9"}));

    // A registration brings back the stored order.
    box(w, "qv_ref_list")->setText(QStringLiteral("1"));
    box(w, "Plieur_qv")->setText(QStringLiteral("New"));
    button(w, "bt_add_qv_ref")->click();
    button(w, "bbt_all_actifs")->click();
    QCOMPARE(column(actifs, 0), (QStringList{"9", "2", "1"}));
    QCOMPARE(messages.texts(),
             (QStringList{"QV-ref non numérique.", "Ref 5 non définie dans la liste des actifs"}));
}

QTEST_MAIN(TestFrmPlieurs)
#include "test_frm_plieurs.moc"
