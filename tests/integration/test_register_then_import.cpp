// A folder registered in the folder window is found by the next daily import, whatever the
// name's accents and quotes, and whichever encoding the day's file uses.
#include "folders/frm_plieurs.h"
#include "import/import_run.h"
#include "import/vemo_list_source.h"
#include "main_window/frm_vemo.h"
#include "main_window/message_box.h"
#include "store/missing_names.h"
#include "store/rankings_store.h"
#include "support/test_db.h"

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
};

void TestRegisterThenImport::registeredNameIsFound_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("utf8File");
    QTest::newRow("plain") << QStringLiteral("Bob") << false;
    QTest::newRow("accents, Windows-1252 file") << QStringLiteral("Élise_Müller") << false;
    QTest::newRow("accents, UTF-8 file") << QStringLiteral("Élise_Müller") << true;
    QTest::newRow("quote") << QStringLiteral("O'Neil") << false;
    QTest::newRow("euro sign") << QStringLiteral("Team€") << false;
}

void TestRegisterThenImport::registeredNameIsFound() {
    QFETCH(QString, name);
    QFETCH(bool, utf8File);

    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    main.showFolders();
    FrmPlieurs* folders = main.foldersWindow();
    QVERIFY(folders);
    folders->findChild<QLineEdit*>(QStringLiteral("qv_ref_list"))->setText(QStringLiteral("77"));
    folders->findChild<QLineEdit*>(QStringLiteral("Plieur_qv"))->setText(name);
    folders->findChild<QPushButton*>(QStringLiteral("bt_add_qv_ref"))->click();
    QVERIFY2(messages.messages().empty(), qPrintable(messages.texts().join(QLatin1Char('/'))));

    const QString text =
        QStringLiteral("FOLDING@HOME\r\n---\r\n1\t10\t%1\t100\t5\r\n2\t11\tAutre\t90\t4\r\n"
                       "\r\n: 21/12/2026\r\n")
            .arg(name);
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
    QCOMPARE(result.namesNotFound, 1);

    const std::vector<RankingRow> today = readRanking(tmp.db(), Day::Today, RankingOrder::Storage);
    QCOMPARE(today.size(), size_t(2));
    QCOMPARE(today[0].plieur, name);
    QCOMPARE(today[0].qvRef, QStringLiteral("77"));
    QCOMPARE(today[1].qvRef, QStringLiteral("???"));
    const std::vector<MissingRecord> missing = readMissingNames(tmp.db());
    QCOMPARE(missing.size(), size_t(1));
    QCOMPARE(missing[0].plieur, QStringLiteral("Autre"));
}

QTEST_MAIN(TestRegisterThenImport)
#include "test_register_then_import.moc"
