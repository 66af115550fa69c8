// Every window that writes, on a base that refuses the write (protected, held by another
// program, or out of room): the engine's number and text with what they mean in French,
// nothing changed, and the same action goes through once the cause is gone.
#include "formats/vemo_list_source.h"
#include "grid/grid.h"
#include "grid/ranking_columns.h"
#include "import/gui/frm_path.h"
#include "import/import_run.h"
#include "main_window/frm_vemo.h"
#include "register/gui/frm_plieurs.h"
#include "reliability_support.h"
#include "settings/gui/frm_parm.h"
#include "support/find_child.h"
#include "support/test_db.h"
#include "widgets/busy_state.h"
#include "widgets/message_box.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace vemo;
using test::child;

// Each data row pairs a cause with an action and performs that action twice on a temporary
// database: once while a Refusal is in force, and once after lift(). prepare() opens and fills in
// the window, press() clicks its button, and done() reads the outcome back from the tables and the
// main window. The window is filled in before the cause is put in place, and the cause is lifted
// before the table digests are compared. The last test leaves the windows out: it calls
// runImport() directly under a page limit that rises until the import gets through.
enum class Cause { ReadOnly, HeldByAnother, DiskFull };
enum class Action { Import, Settings, RegisterMember };
// Lets addColumn and QFETCH carry the enums inside a QVariant. The macro specialises a Qt
// template, so it has to stand at global scope, with the enums declared outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Cause)
Q_DECLARE_METATYPE(Action)

namespace {

// Puts the cause in place on the program's own connection (or beside it), and takes it away.
class Refusal {
public:
    // The cause takes effect on construction and stays until lift() is called. The database is
    // kept by reference, so it has to outlive this object.
    Refusal(Cause cause, test::TempDatabase& tmp) : m_cause(cause), m_tmp(tmp) {
        switch (cause) {
        case Cause::ReadOnly:
            // What the engine does with a file it may not write.
            tmp.exec(QStringLiteral("PRAGMA query_only = 1"));
            break;
        case Cause::HeldByAnother:
            m_other = Database::open(tmp.path());
            // EXCLUSIVE takes the lock at once. A plain BEGIN is deferred in SQLite: it would hold
            // nothing until its first statement, and the action under test would not be refused.
            m_other->exec(QStringLiteral("BEGIN EXCLUSIVE"));
            break;
        case Cause::DiskFull: {
            // Room for a few pages more than the base holds: not for a new day.
            Statement count = tmp.db().prepare(QStringLiteral("PRAGMA page_count"));
            count.step();
            // The limit belongs to the connection that sets it, so it is set on the one the
            // windows write through. A base of 40 pages, for example, may grow to 48 and no
            // further.
            tmp.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(count.int64(0) + 8));
            break;
        }
        }
    }
    // Each cause is undone on the connection that set it. Depending on the journal mode, an
    // exclusive lock can keep readers out too, so this comes before the test reads the tables
    // again.
    void lift() {
        switch (m_cause) {
        case Cause::ReadOnly:
            m_tmp.exec(QStringLiteral("PRAGMA query_only = 0"));
            break;
        case Cause::HeldByAnother:
            // The other connection wrote nothing in its transaction, so rolling back frees the
            // lock and leaves the content as it was.
            m_other->exec(QStringLiteral("ROLLBACK"));
            m_other.reset();
            break;
        case Cause::DiskFull:
            // This is 2^30 - 1 pages, far more than the 2,000 lines of the second attempt need.
            m_tmp.exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
            break;
        }
    }

private:
    Cause m_cause;
    test::TempDatabase& m_tmp;
    // Set only for HeldByAnother, and null for the other two causes.
    std::unique_ptr<Database> m_other;
};

// The window of the action opened and filled in, as the user leaves it before pressing OK;
// returns false when a control is missing.
bool prepare(Action action, FrmVemo& main, const QString& files) {
    switch (action) {
    case Action::Import: {
        main.showImportChooser();
        auto* list = child<QListWidget>(main.importChooser(), "vemo_list");
        if (!list)
            return false;
        const QList<QListWidgetItem*> items =
            list->findItems(QStringLiteral("jour.txt"), Qt::MatchExactly);
        // The chooser must list the file exactly once. It can do so because the test writes
        // jour.txt into the settings' folder before this window is opened.
        if (items.size() != 1)
            return false;
        // Item views receive their mouse events on the viewport, so the click goes there, at the
        // centre of the row, and selects it as a user's click would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items.front()).center());
        return true;
    }
    case Action::Settings: {
        main.showSettings();
        auto* path = child<QLineEdit>(main.settingsWindow(), "vemo_path");
        auto* lus = child<QLineEdit>(main.settingsWindow(), "vemo_lus");
        if (!path || !lus)
            return false;
        path->setText(files + QStringLiteral("/ailleurs"));
        // done() looks for this value again, as 25.0, in the saved settings.
        lus->setText(QStringLiteral("25"));
        return true;
    }
    case Action::RegisterMember: {
        main.showMembers();
        auto* number = child<QLineEdit>(main.membersWindow(), "qv_ref_list");
        auto* name = child<QLineEdit>(main.membersWindow(), "Plieur_qv");
        if (!number || !name)
            return false;
        // 77 differs from 42, the number of the member already seeded, so this is an addition and
        // not a second entry for the same number.
        number->setText(QStringLiteral("77"));
        name->setText(QStringLiteral("Nouveau"));
        return true;
    }
    }
    return false;
}

// False means only that the button was not found; true says nothing about the outcome. The click
// is delivered before mouseClick() returns, so callers can look at the recorded messages straight
// away.
bool press(Action action, FrmVemo& main) {
    QPushButton* button = nullptr;
    switch (action) {
    case Action::Import:
        button = child<QPushButton>(main.importChooser(), "bt_ok");
        break;
    case Action::Settings:
        button = child<QPushButton>(main.settingsWindow(), "bt_ok");
        break;
    case Action::RegisterMember:
        button = child<QPushButton>(main.membersWindow(), "bt_add_qv_ref");
        break;
    }
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// What shows that the action went through.
bool done(Action action, FrmVemo& main, test::TempDatabase& tmp) {
    switch (action) {
    case Action::Import:
        // The 300 seeded rows must have given way to the file's 2,000, and the grid must have
        // followed: it counts two rows more than the table.
        return tmp.count(QStringLiteral("vemo_jour")) == 2000 && main.gridJour()->rows() == 2002;
    case Action::Settings:
        // Deferred deletions wait for an event loop, and none runs here between the click and this
        // check. Without this call, a window closed that way would still be reported as open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !main.settingsWindow() &&
               tmp.dump(QStringLiteral("parms")).endsWith(QLatin1String("|25.0||0|||7|2||14"));
    case Action::RegisterMember:
        // The seeded member and the new one make 2 in plieurs, and actifs must hold one row.
        return tmp.count(QStringLiteral("plieurs")) == 2 &&
               tmp.count(QStringLiteral("actifs")) == 1;
    }
    return false;
}

} // namespace

class TestRefusedWrites : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot first, then runs refusedAndThenDone() once for each of its seven
    // rows.
    void refusedAndThenDone_data();
    void refusedAndThenDone();
    void importRunOutOfRoom();
};

void TestRefusedWrites::refusedAndThenDone_data() {
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("advice");
    // The numbers and English texts are SQLite's own: 8 is SQLITE_READONLY, 5 is SQLITE_BUSY and
    // 13 is SQLITE_FULL.
    const QString readOnly = QStringLiteral("Erreur 8 : attempt to write a readonly database");
    const QString readOnlyAdvice = QStringLiteral(
        "La base de données est en lecture seule : le fichier ou son dossier est protégé en "
        "écriture.");
    const QString busy = QStringLiteral("Erreur 5 : database is locked");
    const QString busyAdvice = QStringLiteral(
        "La base de données est occupée par un autre programme : réessayez quand il l'aura "
        "libérée.");
    const QString full = QStringLiteral("Erreur 13 : database or disk is full");
    const QString fullAdvice =
        QStringLiteral("Le disque est plein : libérez de la place, puis recommencez.");
    QTest::newRow("protected, import")
        << Cause::ReadOnly << Action::Import << readOnly << readOnlyAdvice;
    QTest::newRow("protected, settings")
        << Cause::ReadOnly << Action::Settings << readOnly << readOnlyAdvice;
    QTest::newRow("protected, new member")
        << Cause::ReadOnly << Action::RegisterMember << readOnly << readOnlyAdvice;
    QTest::newRow("held by another, import")
        << Cause::HeldByAnother << Action::Import << busy << busyAdvice;
    QTest::newRow("held by another, settings")
        << Cause::HeldByAnother << Action::Settings << busy << busyAdvice;
    QTest::newRow("held by another, new member")
        << Cause::HeldByAnother << Action::RegisterMember << busy << busyAdvice;
    // A change of the settings or one member fits in the pages the base already has.
    QTest::newRow("disk full, import") << Cause::DiskFull << Action::Import << full << fullAdvice;
}

void TestRefusedWrites::refusedAndThenDone() {
    QFETCH(Cause, cause);
    QFETCH(Action, action);
    QFETCH(QString, engine);
    QFETCH(QString, advice);
    test::TempDatabase tmp;
    const QString files = QDir(tmp.dir()).filePath(QStringLiteral("stats"));
    QVERIFY(QDir().mkdir(files));
    tmp.setSettings(files, 100);
    tmp.exec(QStringLiteral("INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES "
                            "(42, 'Zoé', '90111233')"));
    // 300 and 200 rows differ from each other and from the file's 2,000, so done() cannot succeed
    // on the seeded data.
    tmp.fillRanking(QStringLiteral("vemo_jour"), 300, QStringLiteral("J"));
    tmp.fillRanking(QStringLiteral("vemo_hier"), 200, QStringLiteral("H"));
    QVERIFY(test::writeBytes(files + QStringLiteral("/jour.txt"), test::dailyFile(2000)));
    // Taken once the seeding is finished but before the main window exists, so a write made by
    // startUp() or by opening a window would show up in the comparison as well.
    const test::TableDigests before = test::tableDigests(tmp.db());

    // Created ahead of the main window, so that messages from its start-up are recorded too.
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    QVERIFY(messages.messages().empty());
    const QString firstRows = main.gridJour()->textAt(1, RankingColumn::Plieur);

    QVERIFY(prepare(action, main, files));
    // Only now, because opening and filling in the windows may need to read the base, which an
    // exclusive lock could prevent.
    Refusal refusal(cause, tmp);
    QVERIFY(press(action, main));
    QCOMPARE(messages.messages().size(), size_t(1));
    const ShownMessage shown = messages.messages().front();
    QCOMPARE(shown.icon, MessageIcon::Error);
    QVERIFY2(shown.text.contains(engine + QLatin1Char('\n') + advice), qPrintable(shown.text));
    if (action == Action::Import)
        QVERIFY2(shown.text.contains(
                     QStringLiteral("Elle est annulée : la base de données n'a pas été modifiée.")),
                 qPrintable(shown.text));
    // The failure path has to leave the busy state just as success does.
    QVERIFY(!BusyState::instance().busy());
    refusal.lift();
    QVERIFY(test::tableDigests(tmp.db()) == before);

    // The program went on: the rankings are shown, and the same action now goes through.
    if (cause != Cause::HeldByAnother || action != Action::Import)
        QCOMPARE(main.gridJour()->textAt(1, RankingColumn::Plieur), firstRows);
    messages.clear();
    // The window is opened and filled in again, so the second attempt does not depend on what the
    // refusal left in the controls.
    QVERIFY(prepare(action, main, files));
    QVERIFY(press(action, main));
    // Success may be silent or give one message, which must then be an Information; a second
    // refusal would show as an Error.
    QVERIFY2(messages.messages().size() <= 1, qPrintable(messages.texts().join('\n')));
    if (!messages.messages().empty())
        QCOMPARE(messages.messages().front().icon, MessageIcon::Information);
    QVERIFY(done(action, main, tmp));
}

// The run itself, out of room at any point of a long day: the engine's error, and the day
// before kept whole, whatever had been written when the room ran out.
void TestRefusedWrites::importRunOutOfRoom() {
    test::TempDatabase tmp;
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3000, QStringLiteral("J"));
    const QByteArray day = test::dailyFile(3000);
    qint64 pages = 0;
    {
        // The inner block ends the statement, so it is no longer open on the connection when the
        // limit changes and the import starts.
        Statement count = tmp.db().prepare(QStringLiteral("PRAGMA page_count"));
        count.step();
        pages = count.int64(0);
    }
    const test::TableDigests before = test::tableDigests(tmp.db());
    int refused = 0;
    // Each round moves the point where room runs out five pages further into the import, for at
    // most 41 rounds.
    for (qint64 room = 0; room <= 200; room += 5) {
        tmp.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + room));
        try {
            VemoListSource source(day, QStringLiteral("jour.txt"));
            // Two outcomes are kept apart here: a refusal reported in the result, which must not
            // happen, and lack of room, which arrives as an ImportFailure.
            QVERIFY(!runImport(tmp.db(), source, RankingOrder::ByPos).refused);
            break; // enough room at last
        } catch (const ImportFailure& failure) {
            ++refused;
            QVERIFY2(failure.code() == 13,
                     qPrintable(QStringLiteral("room %1, line %2: %3 [%4]")
                                    .arg(room)
                                    .arg(failure.line())
                                    .arg(failure.describe(), failure.context())));
            QVERIFY(importFailureMessage(QStringLiteral("jour.txt"), failure)
                        .contains(QStringLiteral("Le disque est plein")));
        }
        // Only a refused round gets here, since success leaves the loop first. Each failure is
        // compared with the same initial state, so leftovers from an earlier round would show too.
        QVERIFY(test::tableDigests(tmp.db()) == before);
    }
    qInfo("a day of 3,000 lines refused %d times for want of room, then imported", refused);
    // At least six refusals means that rooms of 0, 5, 10, 15, 20 and 25 pages were all too small,
    // so the failures were spread over several points of the run.
    QVERIFY(refused > 5);
    QCOMPARE(tmp.count(QStringLiteral("vemo_jour")), qint64(3000));
    // The test seeds nothing in vemo_hier, so these rows show that the former day was moved there.
    // The count of vemo_jour alone would be 3,000 even without an import.
    QCOMPARE(tmp.count(QStringLiteral("vemo_hier")), qint64(3000));
}

// Creates the QApplication that widgets need. The class is declared in a .cpp file, so its moc
// output is included below.
QTEST_MAIN(TestRefusedWrites)
#include "test_refused_writes.moc"
