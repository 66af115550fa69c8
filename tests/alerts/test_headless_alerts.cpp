// --alertes: the day's alerts written as text, status 0 when there is none, 4 when there are.
#include "support/history_fixture.h"
#include "support/test_db.h"
#include "support/vemo_process.h"

#include <QFile>
#include <QTest>

using namespace vemo;
using namespace vemo::test;

namespace {

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestHeadlessAlerts : public QObject {
    Q_OBJECT

private slots:
    void statuses_data() {
        QTest::addColumn<int>("days"); // 0: no history; 1: one day; 40: the generated history
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("no history") << 0 << 0 << QStringLiteral("Alertes : l'historique est vide.");
        QTest::newRow("one day") << 1 << 0 << QStringLiteral("Alertes du 01/03/2024 : aucune");
        QTest::newRow("the history") << 40 << 4 << QStringLiteral("Alertes du 09/04/2024 : ");
    }

    void statuses() {
        QFETCH(int, days);
        QFETCH(int, status);
        QFETCH(QString, firstLine);
        TempDatabase tmp;
        if (days == 1)
            fixture::recordDay(tmp.db(), fixture::listing(0), 0);
        else if (days > 1)
            fixture::writeHistory(tmp.db());
        const QString path = tmp.dir() + QStringLiteral("/alertes.txt");
        const Run run =
            runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--alertes"), path});
        QCOMPARE(run.exitCode, status);
        const QString text = readText(path);
        QVERIFY2(text.startsWith(firstLine), qPrintable(text));
        if (status == 4) {
            // Dédé left on 9 April, Fanny's points went down, alice is new.
            QVERIFY2(text.contains(QStringLiteral("Parti : Dédé\n")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Nouveau : alice\n")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Points en baisse : Fanny")), qPrintable(text));
        }
    }

    void anUnwritableFileIsStatus1() {
        TempDatabase tmp;
        const Run run = runVemo({QStringLiteral("--db"), tmp.path(), QStringLiteral("--alertes"),
                                 tmp.dir() + QStringLiteral("/absent/alertes.txt")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Impossible d'écrire le fichier")),
                 qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestHeadlessAlerts)
#include "test_headless_alerts.moc"
