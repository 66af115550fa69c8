// A member registered in the register window is found by the next daily import, whatever the
// name's accents and quotes, and whichever encoding the day's file uses.
#include "formats/vemo_list_source.h"
#include "import/import_run.h"
#include "main_window/frm_vemo.h"
#include "register/gui/frm_plieurs.h"
#include "store/missing_names.h"
#include "store/rankings_store.h"
#include "support/test_db.h"
#include "widgets/message_box.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

using namespace vemo;

class TestRegisterThenImport : public QObject {
    Q_OBJECT
private slots:
    void registeredNameIsFound_data();
    void registeredNameIsFound();
    void correctionsThenImport_data();
    void correctionsThenImport();
};

namespace {

ImportResult importDay(test::TempDatabase& tmp, const QStringList& names) {
    QString text = QStringLiteral("FOLDING@HOME\r\n---\r\n");
    for (int i = 0; i < names.size(); ++i)
        text += QStringLiteral("%1\t%2\t%3\t%4\t5\r\n")
                    .arg(i + 1)
                    .arg(10 + i)
                    .arg(names.at(i))
                    .arg(100 - i);
    text += QStringLiteral("\r\n: 21/12/2026\r\n");
    VemoListSource file(QByteArray("\xEF\xBB\xBF") + text.toUtf8(), QStringLiteral("jour.txt"));
    return runImport(tmp.db(), file, RankingOrder::ByPos);
}

} // namespace

void TestRegisterThenImport::registeredNameIsFound_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("utf8File");
    QTest::addColumn<QString>("inFile"); // the name as the day's list spells it, when not name
    QTest::addColumn<bool>("found");
    const QString same;
    QTest::newRow("plain") << QStringLiteral("Bob") << false << same << true;
    QTest::newRow("accents, Windows-1252 file")
        << QStringLiteral("Élise_Müller") << false << same << true;
    QTest::newRow("accents, UTF-8 file") << QStringLiteral("Élise_Müller") << true << same << true;
    QTest::newRow("quote") << QStringLiteral("O'Neil") << false << same << true;
    QTest::newRow("euro sign") << QStringLiteral("Team€") << false << same << true;
    QTest::newRow("composed name, decomposed in the file")
        << QStringLiteral("Zoé") << true << QStringLiteral("Zoe\u0301") << true;
    QTest::newRow("decomposed name, composed in the file")
        << QStringLiteral("Zoe\u0301") << true << QStringLiteral("Zoé") << true;
    QTest::newRow("star, UTF-8 file") << QStringLiteral("Bob★") << true << same << true;
    QTest::newRow("another star is another member")
        << QStringLiteral("Bob★") << true << QStringLiteral("Bob☆") << false;
    QTest::newRow("a question mark is no star")
        << QStringLiteral("Bob★") << true << QStringLiteral("Bob?") << false;
}

void TestRegisterThenImport::registeredNameIsFound() {
    QFETCH(QString, name);
    QFETCH(bool, utf8File);
    QFETCH(QString, inFile);
    QFETCH(bool, found);
    if (inFile.isEmpty())
        inFile = name;

    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showMembers();
    FrmPlieurs* members = main.membersWindow();
    QVERIFY(members);
    members->findChild<QLineEdit*>(QStringLiteral("qv_ref_list"))->setText(QStringLiteral("77"));
    members->findChild<QLineEdit*>(QStringLiteral("Plieur_qv"))->setText(name);
    members->findChild<QPushButton*>(QStringLiteral("bt_add_qv_ref"))->click();
    QVERIFY2(messages.messages().empty(), qPrintable(messages.texts().join(QLatin1Char('/'))));

    const QString text =
        QStringLiteral("FOLDING@HOME\r\n---\r\n1\t10\t%1\t100\t5\r\n2\t11\tAutre\t90\t4\r\n"
                       "\r\n: 21/12/2026\r\n")
            .arg(inFile);
    QByteArray bytes;
    if (utf8File) {
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    } else {
        QStringEncoder encoder("windows-1252");
        bytes = encoder(text);
    }
    VemoListSource file(bytes, QStringLiteral("jour.txt"));
    const ImportResult result = runImport(tmp.db(), file, RankingOrder::ByPos);
    QVERIFY(!result.refused);
    QCOMPARE(result.namesNotFound, found ? 1 : 2);

    const std::vector<RankingRow> today = readRanking(tmp.db(), Day::Today, RankingOrder::Storage);
    QCOMPARE(today.size(), size_t(2));
    QCOMPARE(today[0].plieur, inFile);
    QCOMPARE(today[0].qvRef, found ? QStringLiteral("77") : QStringLiteral("???"));
    QCOMPARE(today[1].qvRef, QStringLiteral("???"));
    QStringList missing;
    for (const MissingRecord& record : readMissingNames(tmp.db()))
        missing << record.plieur;
    const QStringList expected = found ? QStringList{"Autre"} : QStringList{inFile, "Autre"};
    QCOMPARE(missing, expected);
}

void TestRegisterThenImport::correctionsThenImport_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("qvRefs"); // of the day's rows: old name, new name, Autre
    QTest::addColumn<QStringList>("missing");
    // The former name stays the number's: the ranking finds the member under either name.
    QTest::newRow("renamed") << "bt_renommer" << QStringList{"77", "77", "???"}
                             << QStringList{"Autre"};
    QTest::newRow("removed") << "bt_supprimer" << QStringList{"???", "???", "???"}
                             << QStringList{"Jean-Pierre_Dupré", "JP_Dupré_FR", "Autre"};
}

void TestRegisterThenImport::correctionsThenImport() {
    QFETCH(QString, button);
    QFETCH(QStringList, qvRefs);
    QFETCH(QStringList, missing);
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    messages.answerQuestions(true);
    FrmVemo main(tmp.db());
    main.startUp();
    main.showMembers();
    FrmPlieurs* members = main.membersWindow();
    QVERIFY(members);
    auto* number = members->findChild<QLineEdit*>(QStringLiteral("qv_ref_list"));
    auto* name = members->findChild<QLineEdit*>(QStringLiteral("Plieur_qv"));
    number->setText(QStringLiteral("77"));
    name->setText(QStringLiteral("Jean-Pierre_Dupré"));
    members->findChild<QPushButton*>(QStringLiteral("bt_add_qv_ref"))->click();
    number->setText(QStringLiteral("77"));
    name->setText(QStringLiteral("JP_Dupré_FR"));
    members->findChild<QPushButton*>(button)->click();
    const QStringList texts = messages.texts();
    QVERIFY2(texts.size() == (button == QLatin1String("bt_supprimer") ? 1 : 0),
             qPrintable(texts.join(QLatin1Char('/'))));

    const ImportResult result =
        importDay(tmp, {QStringLiteral("Jean-Pierre_Dupré"), QStringLiteral("JP_Dupré_FR"),
                        QStringLiteral("Autre")});
    QVERIFY(!result.refused);
    QStringList refs;
    for (const RankingRow& row : readRanking(tmp.db(), Day::Today, RankingOrder::Storage))
        refs << row.qvRef;
    QCOMPARE(refs, qvRefs);
    QStringList names;
    for (const MissingRecord& record : readMissingNames(tmp.db()))
        names << record.plieur;
    QCOMPARE(names, missing);
}

QTEST_MAIN(TestRegisterThenImport)
#include "test_register_then_import.moc"
