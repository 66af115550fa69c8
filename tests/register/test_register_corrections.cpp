// The register's corrections in the real register window, driven by object name: "Renommer",
// "Supprimer", and the search boxes over the register and the missing names; with what the
// import and the history make of a rename.
#include "grid/grid.h"
#include "grid/ranking_columns.h"
#include "history/history_series.h"
#include "history/member_table.h"
#include "main_window/frm_vemo.h"
#include "register/gui/frm_plieurs.h"
#include "register/name_key.h"
#include "store/member_register.h"
#include "support/find_child.h"
#include "support/history_fixture.h"
#include "support/test_db.h"
#include "widgets/message_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace vemo;
using test::child;

namespace {

const QString kOld = QStringLiteral("Jean-Pierre_Dupré");
const QString kNew = QStringLiteral("JP_Dupré_FR");

Grid* grid(QWidget* window, const char* name) {
    return child<Grid>(window, name);
}
QLineEdit* box(QWidget* window, const char* name) {
    return child<QLineEdit>(window, name);
}
QPushButton* button(QWidget* window, const char* name) {
    return child<QPushButton>(window, name);
}
QString label(QWidget* window, const char* name) {
    return child<QLabel>(window, name)->text();
}

void addMemberRow(test::TempDatabase& tmp, qint64 numero, const QString& name) {
    Statement insert = tmp.db().prepare(QStringLiteral(
        "INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES (?1, ?2, ?3)"));
    insert.bind(1, numero).bind(2, name).bind(3, calcul_ascii(name)).run();
    Statement active = tmp.db().prepare(
        QStringLiteral("INSERT INTO actifs (ref, plieur, actif, semaine) VALUES (?1, ?2, -1, -1)"));
    active.bind(1, numero).bind(2, name).run();
}

void addFormerName(test::TempDatabase& tmp, qint64 numero, const QString& name) {
    Statement insert = tmp.db().prepare(QStringLiteral(
        "INSERT INTO plieurs_noms (\"numéro\", plieur, plieur_ascii) VALUES (?1, ?2, ?3)"));
    insert.bind(1, numero).bind(2, name).bind(3, calcul_ascii(name)).run();
}

void addTodayRow(test::TempDatabase& tmp, qint64 pos, const QString& name,
                 const QString& qvRef = QStringLiteral("???")) {
    Statement insert = tmp.db().prepare(
        QStringLiteral("INSERT INTO vemo_jour (pos, plieur, folding, points, WU, \"qv-ref\") "
                       "VALUES (?1, ?2, 0, '1', '1', ?3)"));
    insert.bind(1, pos).bind(2, name).bind(3, qvRef).run();
}

void addMissingRow(test::TempDatabase& tmp, const QString& name) {
    Statement insert =
        tmp.db().prepare(QStringLiteral("INSERT INTO missing (plieur, folding) VALUES (?1, 0)"));
    insert.bind(1, name).run();
}

QString allTables(test::TempDatabase& tmp) {
    QStringList dumps;
    for (const char* table :
         {"plieurs", "plieurs_noms", "actifs", "missing", "vemo_jour", "vemo_hier"})
        dumps << tmp.dump(QLatin1String(table));
    return dumps.join(QStringLiteral("\n--\n"));
}

// The names of a grid's data rows that are not hidden.
QStringList shownNames(Grid* g, int col) {
    QStringList names;
    for (int r = 1; r < g->rows(); ++r)
        if (!g->isRowHidden(r - 1) && !g->textAt(r, col).isEmpty())
            names << g->textAt(r, col);
    return names;
}

QStringList columnTexts(Grid* g, int col) {
    QStringList texts;
    for (int r = 1; r < g->rows(); ++r)
        if (!g->textAt(r, col).isEmpty())
            texts << g->textAt(r, col);
    return texts;
}

FrmPlieurs* openMembers(FrmVemo& main) {
    main.showMembers();
    return main.membersWindow();
}

void typeAndClick(FrmPlieurs* w, const QString& key, const QString& name, const char* which) {
    box(w, "qv_ref_list")->setText(key);
    box(w, "Plieur_qv")->setText(name);
    button(w, which)->click();
}

} // namespace

class TestRegisterCorrections : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rename();
    void renameRefusals_data();
    void renameRefusals();
    void renameResolvesTheNewName();
    void renameBack();
    void historyAcrossARename();
    void removeAsksFirst();
    void remove();
    void removeUnknownNumber();
    void searchBoxes_data();
    void searchBoxes();

private:
    QTemporaryDir m_config;
};

void TestRegisterCorrections::initTestCase() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

void TestRegisterCorrections::rename() {
    test::TempDatabase tmp;
    addMemberRow(tmp, 5, QStringLiteral("Ann"));
    addMemberRow(tmp, 12, kOld);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    button(w, "bt_all_qv")->click();
    button(w, "bbt_all_actifs")->click();

    typeAndClick(w, QStringLiteral("12"), kNew, "bt_renommer");
    QVERIFY2(messages.messages().empty(), qPrintable(messages.last()));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")),
             QStringLiteral("5|Ann|%1\n12|%2|%3")
                 .arg(calcul_ascii(QStringLiteral("Ann")), kNew, calcul_ascii(kNew)));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs_noms")),
             QStringLiteral("12|%1|%2").arg(kOld, calcul_ascii(kOld)));
    QCOMPARE(tmp.dump(QStringLiteral("actifs")),
             QStringLiteral("5|Ann|-1|-1\n12|%1|-1|-1").arg(kNew));
    // The import finds the number under either name.
    const MemberKeyTable keys(tmp.db());
    QCOMPARE(keys.find(calcul_ascii(kNew)), std::optional<qint64>(12));
    QCOMPARE(keys.find(calcul_ascii(kOld)), std::optional<qint64>(12));
    // Both lists show the new name.
    QCOMPARE(columnTexts(grid(w, "grille_plieurs"), 1), (QStringList{"Ann", kNew}));
    QCOMPARE(columnTexts(grid(w, "grille_actifs"), 3), (QStringList{"Ann", kNew}));
    QCOMPARE(label(w, "nb_plieurs"), QStringLiteral("2"));
}

void TestRegisterCorrections::renameRefusals_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("no number") << ""
                               << "X"
                               << "Clé non renseignée.";
    QTest::newRow("not a number") << "12a"
                                  << "X"
                                  << "Clé non numérique.";
    QTest::newRow("no name") << "12"
                             << "  "
                             << "Plieur non renseigné.";
    QTest::newRow("number not registered") << "99"
                                           << "X"
                                           << "La clé 99 n'existe pas.";
    QTest::newRow("the name it has") << "12" << kOld
                                     << QStringLiteral("Le plieur de la clé 12 s'appelle déjà "
                                                       "Jean-Pierre_Dupré.");
    QTest::newRow("another number's name")
        << "12"
        << "Ann"
        << "Le plieur Ann est déjà enregistré sous la clé 5 (Ann).";
    QTest::newRow("another number's name, decomposed")
        << "12" << QStringLiteral("Zoe\u0301")
        << QStringLiteral("Le plieur Zoe\u0301 est déjà enregistré sous la clé 5 (Zoé).");
    QTest::newRow("a name another number had")
        << "12"
        << "Vieux"
        << "Le plieur Vieux est déjà enregistré sous la clé 5 (Vieux).";
    QTest::newRow("blanks at the ends")
        << "12"
        << " JP "
        << QStringLiteral("Le nom «  JP  » commence ou finit par un blanc, et aucun classement "
                          "ne le porte ainsi.");
    QTest::newRow("too long") << "12" << QString(101, QLatin1Char('x'))
                              << QStringLiteral("Nom du plieur trop long : 101 caractères (100 "
                                                "au plus).");
}

void TestRegisterCorrections::renameRefusals() {
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, message);
    test::TempDatabase tmp;
    addMemberRow(tmp, 5, QStringLiteral("Ann"));
    addFormerName(tmp, 5, QStringLiteral("Zoé"));
    addFormerName(tmp, 5, QStringLiteral("Vieux"));
    addMemberRow(tmp, 12, kOld);
    const QString before = allTables(tmp);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);

    typeAndClick(w, key, name, "bt_renommer");
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
    QCOMPARE(allTables(tmp), before);
}

// The member already listed under the new name, not found: the rename gives it the number.
void TestRegisterCorrections::renameResolvesTheNewName() {
    test::TempDatabase tmp;
    addMemberRow(tmp, 12, kOld);
    addTodayRow(tmp, 1, kNew);
    addTodayRow(tmp, 2, QStringLiteral("Autre"));
    addMissingRow(tmp, kNew);
    addMissingRow(tmp, QStringLiteral("Autre"));
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.setNotFoundCount(2); // as the import left it
    FrmPlieurs* w = openMembers(main);
    QCOMPARE(label(w, "nb_missing"), QStringLiteral("2"));

    typeAndClick(w, QStringLiteral("12"), kNew, "bt_renommer");
    QVERIFY2(messages.messages().empty(), qPrintable(messages.last()));
    QCOMPARE(tmp.dump(QStringLiteral("missing")), QStringLiteral("dummy|0\nAutre|0"));
    QCOMPARE(label(w, "nb_missing"), QStringLiteral("1"));
    QCOMPARE(columnTexts(grid(w, "grille_missing"), 1), QStringList{"Autre"});
    Statement select =
        tmp.db().prepare(QStringLiteral("SELECT \"qv-ref\" FROM vemo_jour WHERE plieur = ?1"));
    select.bind(1, kNew);
    QVERIFY(select.step());
    QCOMPARE(select.text(0), QStringLiteral("12"));
    QCOMPARE(main.gridJour()->textAt(1, RankingColumn::QvRef), QStringLiteral("12"));
    QCOMPARE(main.gridJour()->textAt(2, RankingColumn::QvRef), QStringLiteral("???"));
    QCOMPARE(main.notFoundCount(), 1);
}

// Taking back a former name: it is the present one again, the other becomes former.
void TestRegisterCorrections::renameBack() {
    test::TempDatabase tmp;
    addMemberRow(tmp, 12, kOld);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    typeAndClick(w, QStringLiteral("12"), kNew, "bt_renommer");
    typeAndClick(w, QStringLiteral("12"), kOld, "bt_renommer");
    QVERIFY2(messages.messages().empty(), qPrintable(messages.last()));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")),
             QStringLiteral("12|%1|%2").arg(kOld, calcul_ascii(kOld)));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs_noms")),
             QStringLiteral("12|%1|%2").arg(kNew, calcul_ascii(kNew)));
}

// After "Jean-Pierre_Dupré" is renamed "JP_Dupré_FR", the history counts one member with its
// gains across the rename, not a newcomer with its whole score gained.
void TestRegisterCorrections::historyAcrossARename() {
    test::TempDatabase tmp;
    const auto listed = [](const QString& name, qint64 points) {
        return fixture::Listed{name, points, QString::number(points)};
    };
    fixture::recordDay(tmp.db(), {listed(kOld, 15907181), listed(QStringLiteral("Zed"), 10)}, 0);
    fixture::recordDay(tmp.db(), {listed(kNew, 15990000), listed(QStringLiteral("Zed"), 12)}, 1);
    addMemberRow(tmp, 12, kOld);

    MemberTable before = readMemberTable(tmp.db());
    QCOMPARE(before.rows.size(), size_t(2));
    QVERIFY(before.rows.front().isNew);
    QCOMPARE(before.rows.front().gain1, std::optional<qint64>(15990000));

    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    typeAndClick(w, QStringLiteral("12"), kNew, "bt_renommer");
    QVERIFY2(messages.messages().empty(), qPrintable(messages.last()));

    const MemberTable after = readMemberTable(tmp.db());
    QCOMPARE(after.rows.size(), size_t(2));
    QCOMPARE(after.rows.front().plieur, kNew);
    QVERIFY(!after.rows.front().isNew);
    QCOMPARE(after.rows.front().gain1, std::optional<qint64>(15990000 - 15907181));
    QCOMPARE(after.rows.front().firstDay, fixture::dayAt(0));
    QVERIFY(after.left.empty());
    QCOMPARE(readTeamPointsPerDay(tmp.db()).back().gained,
             std::optional<qint64>(15990000 - 15907181 + 2));
}

void TestRegisterCorrections::removeAsksFirst() {
    test::TempDatabase tmp;
    addMemberRow(tmp, 12, kOld);
    const QString before = allTables(tmp);
    MessageRecorder messages;
    messages.answerQuestions(false);
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    typeAndClick(w, QStringLiteral("12"), kOld, "bt_supprimer");
    QCOMPARE(messages.messages().size(), size_t(1));
    const ShownMessage& question = messages.messages().front();
    QCOMPARE(question.text,
             QStringLiteral("Supprimer la clé 12 (Jean-Pierre_Dupré) du registre et de la liste "
                            "des actifs ? À la prochaine mise à jour, ses noms seront de nouveau "
                            "parmi les plieurs absents de QV-ref."));
    QVERIFY(question.noByDefault);
    QCOMPARE(allTables(tmp), before);
}

void TestRegisterCorrections::remove() {
    test::TempDatabase tmp;
    addMemberRow(tmp, 5, QStringLiteral("Ann"));
    addMemberRow(tmp, 12, kNew);
    addFormerName(tmp, 12, kOld);
    addTodayRow(tmp, 1, kNew, QStringLiteral("12"));
    const QString ranking = tmp.dump(QStringLiteral("vemo_jour"));
    MessageRecorder messages;
    messages.answerQuestions(true);
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    button(w, "bt_all_qv")->click();
    button(w, "bbt_all_actifs")->click();

    // The number alone says what goes; the name box may hold anything.
    typeAndClick(w, QStringLiteral(" 12"), QString(), "bt_supprimer");
    QCOMPARE(messages.messages().size(), size_t(1)); // the question only
    QCOMPARE(tmp.dump(QStringLiteral("plieurs")),
             QStringLiteral("5|Ann|%1").arg(calcul_ascii(QStringLiteral("Ann"))));
    QCOMPARE(tmp.dump(QStringLiteral("actifs")), QStringLiteral("5|Ann|-1|-1"));
    QCOMPARE(tmp.dump(QStringLiteral("plieurs_noms")), QString());
    // Today's ranking keeps the number until the next import, which finds neither name.
    QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), ranking);
    const MemberKeyTable keys(tmp.db());
    QVERIFY(!keys.find(calcul_ascii(kNew)));
    QVERIFY(!keys.find(calcul_ascii(kOld)));
    QCOMPARE(columnTexts(grid(w, "grille_plieurs"), 0), QStringList{"5"});
    QCOMPARE(columnTexts(grid(w, "grille_actifs"), 0), QStringList{"5"});
    QCOMPARE(label(w, "nb_plieurs"), QStringLiteral("1"));
    QCOMPARE(label(w, "nb_actifs"), QStringLiteral("1"));
    QCOMPARE(box(w, "qv_ref_list")->text(), QStringLiteral("6"));
}

void TestRegisterCorrections::removeUnknownNumber() {
    test::TempDatabase tmp;
    addMemberRow(tmp, 5, QStringLiteral("Ann"));
    const QString before = allTables(tmp);
    MessageRecorder messages;
    messages.answerQuestions(true);
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    typeAndClick(w, QStringLiteral("7"), QString(), "bt_supprimer");
    QCOMPARE(messages.texts(), QStringList{"La clé 7 n'existe pas."});
    typeAndClick(w, QStringLiteral("x"), QString(), "bt_supprimer");
    QCOMPARE(messages.last(), QStringLiteral("Clé non numérique."));
    QCOMPARE(allTables(tmp), before);
}

void TestRegisterCorrections::searchBoxes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    const QStringList all{kOld, QStringLiteral("éloïse"), "Dupont", QStringLiteral("Zoé")};
    QTest::newRow("nothing typed") << "" << all;
    QTest::newRow("without the accent") << "dupre" << QStringList{kOld};
    QTest::newRow("capitals for accented letters") << "ELOISE" << QStringList{"éloïse"};
    QTest::newRow("a part common to two") << "DUP" << QStringList{kOld, "Dupont"};
    QTest::newRow("blanks around") << "  zoe " << QStringList{"Zoé"};
    QTest::newRow("no such name") << "xyz" << QStringList{};
}

void TestRegisterCorrections::searchBoxes() {
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    test::TempDatabase tmp;
    int number = 1;
    for (const QString& name :
         {kOld, QStringLiteral("éloïse"), QStringLiteral("Dupont"), QStringLiteral("Zoé")}) {
        addMemberRow(tmp, number++, name);
        addMissingRow(tmp, name + QStringLiteral("_x"));
    }
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* w = openMembers(main);
    // Typed before the list is shown: the list comes filtered.
    box(w, "txt_recherche_plieurs")->setText(typed);
    button(w, "bt_all_qv")->click();
    QCOMPARE(shownNames(grid(w, "grille_plieurs"), 1), shown);

    box(w, "txt_recherche_missing")->setText(typed);
    QStringList missing;
    for (const QString& name : shown)
        missing << name + QStringLiteral("_x");
    QCOMPARE(shownNames(grid(w, "grille_missing"), 1), missing);

    // Emptied: every row again.
    box(w, "txt_recherche_plieurs")->clear();
    QCOMPARE(shownNames(grid(w, "grille_plieurs"), 1).size(), 4);
    // Enter in a search box registers nothing.
    box(w, "txt_recherche_missing")->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(tmp.count(QStringLiteral("plieurs")), qint64(4));
    QVERIFY2(messages.messages().empty(), qPrintable(messages.last()));
}

QTEST_MAIN(TestRegisterCorrections)
#include "test_register_corrections.moc"
