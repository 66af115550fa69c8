// « Télécharger et importer » from the main window's menu, against the test's own server on
// 127.0.0.1: the bar by bytes, the import that follows, a cancel, and the count of the day's
// alerts in the status line.
#include "alerts/day_alerts.h"
#include "alerts/gui/frm_alertes.h"
#include "fetch/gui/frm_telechargement.h"
#include "fetch/summaries.h"
#include "grid/grid.h"
#include "main_window/frm_vemo.h"
#include "store/fetch_store.h"
#include "support/find_child.h"
#include "support/history_fixture.h"
#include "support/http_server.h"
#include "support/test_db.h"
#include "widgets/message_box.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vemo;
using namespace vemo::test;

namespace {

const QByteArray kUsers = "/daily_user_summary.txt.bz2";
const QByteArray kTeams = "/daily_team_summary.txt.bz2";

void pointAt(TempDatabase& tmp, const HttpServer& server) {
    FetchSettings settings;
    settings.userUrl = server.url(kUsers);
    settings.teamUrl = server.url(kTeams);
    writeFetchSettings(tmp.db(), settings);
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = %1").arg(kFetchTeam));
    tmp.setSettings(tmp.dir(), 100);
}

// Runs whenOpen on the download dialog once it shows, while the menu's action runs. The timer
// belongs to the window, so that it goes with the test that set it, seen or not.
void onDialog(QObject* window, const std::function<void(FrmTelechargement*)>& whenOpen) {
    QTimer::singleShot(0, window, [whenOpen] {
        FrmTelechargement* dialog = nullptr;
        QTRY_VERIFY((dialog = qobject_cast<FrmTelechargement*>(QApplication::activeModalWidget())));
        whenOpen(dialog);
    });
}

} // namespace

class TestFrmTelechargement : public QObject {
    Q_OBJECT

    QTemporaryDir m_cache;

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8()); }

    void downloadsWithItsBarThenImports() {
        TempDatabase tmp;
        HttpServer server;
        const QByteArray text = userSummaryText(kStampApril1, 40000);
        // The user file waits half-way until the bar is watched.
        HttpAnswer users{200, bzip2Compress(text, 1), "application/x-bzip2", "\"u\""};
        users.holdAt = users.body.size() / 2;
        server.answer(kUsers, users);
        server.answer(kTeams, {200, teamSummary(kStampApril1)});
        pointAt(tmp, server);
        MessageRecorder messages;
        FrmVemo main(tmp.db());
        main.startUp();
        QCOMPARE(child<QPushButton>(&main, "bt_alertes")->toolTip(),
                 QStringLiteral("L'historique est vide"));
        QAction* action = main.findChild<QAction*>(QStringLiteral("mnu_telecharger"));
        QVERIFY(action && action->isVisible() && action->isEnabled());

        int largest = -1;
        QStringList files;
        onDialog(&main, [&](FrmTelechargement* dialog) {
            const auto release = qScopeGuard([&] { server.release(kUsers); });
            QCOMPARE(dialog->objectName(), QStringLiteral("frm_telechargement"));
            QVERIFY(child<QPushButton>(dialog, "bt_annuler"));
            auto* bar = child<QProgressBar>(dialog, "barre_octets");
            auto* label = child<QLabel>(dialog, "lbl_fichier");
            QVERIFY(bar && label);
            connect(bar, &QProgressBar::valueChanged, dialog, [&, bar, label](int value) {
                largest = qMax(largest, value);
                if (!files.contains(label->text()))
                    files << label->text();
                QCOMPARE(bar->maximum(), 1000);
            });
        });
        action->trigger();

        QCOMPARE(largest, 1000);
        // The team file is small enough to be over before a first look.
        QVERIFY2(files.contains(QStringLiteral("Résumé des membres (2 sur 2)")),
                 qPrintable(files.join(QLatin1Char('|'))));
        QCOMPARE(server.requestCount(kTeams), 1);
        QCOMPARE(server.requestCount(kUsers), 1);
        QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(teamRowsOf(text)));
        // One box for the whole download, what each file did: the team summary first, to the
        // team history, then the members.
        QCOMPARE(messages.texts().size(), 1);
        const QString said = messages.last();
        QVERIFY2(said.startsWith(QStringLiteral("Résumé des équipes : Mise à jour terminée.")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Équipes classées : 2")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("\n\nRésumé des membres : Mise à jour terminée.")),
                 qPrintable(said));
        QCOMPARE(tmp.count(QStringLiteral("equipes_jours")), qint64(1));
        QCOMPARE(readDownloadMark(tmp.db(), server.url(kUsers)).etag, QStringLiteral("\"u\""));
        // The status line counts the alerts of the day just imported.
        QCoreApplication::processEvents();
        QCOMPARE(child<QPushButton>(&main, "bt_alertes")->toolTip(),
                 QStringLiteral("Les alertes du 01/04/2024 : un clic les montre"));

        // Again: the user file is unchanged.
        messages.clear();
        action->trigger();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.last().startsWith(QStringLiteral("Rien de nouveau à ")),
                 qPrintable(messages.texts().join(QLatin1Char('\n'))));
    }

    void aCancelChangesNothing() {
        TempDatabase tmp;
        tmp.fillRanking(QStringLiteral("vemo_jour"), 3);
        const QString before = tmp.dump(QStringLiteral("vemo_jour"));
        HttpServer server;
        HttpAnswer stalled{200, userSummary(kStampApril1, 3000)};
        stalled.stallAt = 200;
        server.answer(kTeams, {200, teamSummary(kStampApril1)});
        server.answer(kUsers, stalled);
        pointAt(tmp, server);
        MessageRecorder messages;
        FrmVemo main(tmp.db());
        main.startUp();
        messages.clear();
        onDialog(&main, [&server](FrmTelechargement* dialog) {
            // Once the user file has been asked for, the cancel.
            const auto cancel =
                qScopeGuard([dialog] { child<QPushButton>(dialog, "bt_annuler")->click(); });
            QTRY_COMPARE(server.requestCount(kUsers), 1);
            QCOMPARE(child<QLabel>(dialog, "lbl_fichier")->text(),
                     QStringLiteral("Résumé des membres (2 sur 2)"));
        });
        main.findChild<QAction*>(QStringLiteral("mnu_telecharger"))->trigger();
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral(
                     "Téléchargement annulé.\nLa base de données n'a pas été modifiée.")});
        QCOMPARE(tmp.dump(QStringLiteral("vemo_jour")), before);
        QCOMPARE(server.requestCount(kUsers), 1);
    }

    void theStatusLineCountsTheDaysAlerts() {
        TempDatabase tmp;
        fixture::writeHistory(tmp.db());
        tmp.setSettings(tmp.dir(), 100);
        const DayAlerts alerts = readDayAlerts(tmp.db(), 2);
        QVERIFY(!alerts.alerts.empty());
        MessageRecorder messages;
        FrmVemo main(tmp.db());
        main.startUp();
        auto* count = child<QPushButton>(&main, "bt_alertes");
        QVERIFY(count && count->isVisible());
        QCOMPARE(count->text(), QStringLiteral("Alertes du jour : %1").arg(alerts.alerts.size()));
        messages.clear();
        count->click();
        // « Alertes du jour », one row per alert.
        QVERIFY(main.alertsWindow());
        QCOMPARE(main.alertsWindow()->alertsGrid()->rows() - 1, int(alerts.alerts.size()));
        QVERIFY(messages.messages().empty());
    }
};

QTEST_MAIN(TestFrmTelechargement)
#include "test_frm_telechargement.moc"
