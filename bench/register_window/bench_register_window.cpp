// Times the register window on a big register: opening it, and each "Afficher tout".
#include "grid/grid.h"
#include "main_window/frm_vemo.h"
#include "register/gui/frm_plieurs.h"
#include "support/test_db.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

using namespace vemo;

namespace {
// Fills three tables with 100,000 rows each, opens the register window through the main window,
// then clicks its two fill buttons and times every step once. The rows are in place before the
// main window is built. The grids' row counts are printed beside the times, to show how much each
// step really loaded.
constexpr int kRecords = 100000;

double timeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    test::TempDatabase tmp;
    const QString count = QString::number(kRecords);
    // Numbers run against the insertion order: x = 1 gets 100000 and x = 100000 gets 1. Both uses
    // of the marker take the same count.
    tmp.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                            "WHERE x < %1) INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) "
                            "SELECT %1 + 1 - x, 'Plieur ' || x, '' FROM n")
                 .arg(count));
    // The last column alternates, 0 for odd x and -1 for even x, so the rows split in halves.
    tmp.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                            "WHERE x < %1) INSERT INTO actifs (ref, plieur, actif, semaine) "
                            "SELECT x, 'Plieur ' || x, -1, x % 2 - 1 FROM n")
                 .arg(count));
    tmp.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                            "WHERE x < %1) INSERT INTO missing (plieur, folding) "
                            "SELECT 'Absent ' || x, x FROM n")
                 .arg(count));

    MessageRecorder messages;
    FrmVemo main(tmp.db());
    FrmPlieurs* window = nullptr;
    // The pointer is fetched after showMembers, and the lookups below depend on it.
    const double open = timeMs([&] {
        main.showMembers();
        window = main.membersWindow();
    });
    auto* allQv = window->findChild<QPushButton*>(QStringLiteral("bt_all_qv"));
    auto* allActifs = window->findChild<QPushButton*>(QStringLiteral("bbt_all_actifs"));
    // click() returns once the directly connected slots have run, so their work falls within the
    // timing.
    const double plieurs = timeMs([&] { allQv->click(); });
    const double actifs = timeMs([&] { allActifs->click(); });
    // The same button a second time, now that its first click has already been handled.
    const double again = timeMs([&] { allQv->click(); });

    const int rowsPlieurs = window->findChild<Grid*>(QStringLiteral("grille_plieurs"))->rows();
    const int rowsActifs = window->findChild<Grid*>(QStringLiteral("grille_actifs"))->rows();
    const int rowsMissing = window->findChild<Grid*>(QStringLiteral("grille_missing"))->rows();
    std::printf("records: %d\n", kRecords);
    std::printf("open (missing grid %d rows): %.1f ms\n", rowsMissing, open);
    std::printf("register fill (%d rows): %.1f ms\n", rowsPlieurs, plieurs);
    std::printf("active-member fill (%d rows): %.1f ms\n", rowsActifs, actifs);
    std::printf("register fill again: %.1f ms\n", again);
    return messages.messages().empty() ? 0 : 1;
}
