/*
 * Drives the settings dialog through a real main window and a temporary database, checking what is
 * shown, what is refused and what ends up in the parms row. A typical test seeds the row, opens
 * the dialog from the main window, types into boxes found by object name, clicks OK and then reads
 * the database back. Refused input must give one message, leave the dialog open and store nothing;
 * accepted input must give no message, store the values and close the window. The row must be
 * seeded before the dialog opens, because the boxes are filled at that point. The locale cases
 * call the checking functions directly, without a window.
 */
#include "main_window/frm_vemo.h"
#include "settings/gui/frm_parm.h"
#include "settings/settings_check.h"
#include "store/fetch_store.h"
#include "store/settings_store.h"
#include "support/test_db.h"
#include "widgets/busy_state.h"
#include "widgets/message_box.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

using namespace vemo;

namespace {

// The messages as the user reads them.
const QString kNotNumericText =
    QStringLiteral("Le nombre de vemo à lister doit être un nombre entier.");
const QString kZeroText = QStringLiteral("Le nombre de vemo à lister ne peut pas être à zéro.");
const QString kNegativeText =
    QStringLiteral("Le nombre de vemo à lister ne peut pas être négatif.");
const QString kPathInvalidText = QStringLiteral("Chemin des vemo invalide.");

const QString kTeamNotNumericText =
    QStringLiteral("Le numéro d'équipe doit être un nombre entier.");
const QString kTeamNegativeText = QStringLiteral("Le numéro d'équipe ne peut pas être négatif.");
// The limit quoted is 2^32 - 1, so a team number has to fit an unsigned 32-bit integer.
const QString kTeamTooLargeText =
    QStringLiteral("Le numéro d'équipe ne peut pas dépasser 4294967295.");
const QString kDaysNotNumericText =
    QStringLiteral("Le nombre de jours gardés doit être un nombre entier.");
const QString kDaysNegativeText =
    QStringLiteral("Le nombre de jours gardés ne peut pas être négatif.");
// The limit quoted is 2^31 - 1, the largest signed 32-bit integer, half the range allowed for a
// team number.
const QString kDaysTooLargeText =
    QStringLiteral("Le nombre de jours gardés ne peut pas dépasser 2147483647.");

// Borrowed pointers into an open settings window, which owns the boxes and buttons. They dangle
// once that window is deleted, so nothing here may be used after closedForGood() has returned
// true. A member is null when the window has no child of that name and type.
struct Dialog {
    FrmParm* window;
    QLineEdit* path;
    QLineEdit* lus;
    QPushButton* ok;
    QLineEdit* equipe;
    QLineEdit* joursGardes;
};

// The team number and days kept as the settings row holds them, in SQL notation.
QString storedTeamAndDays(test::TempDatabase& tmp) {
    // quote() keeps NULL apart from an empty text and puts apostrophes around text. A row with no
    // team and 0 days gives "NULL|0", and a team number stored as text would give "'51234'|30" and
    // fail the comparison with "51234|30".
    Statement select =
        tmp.db().prepare(QStringLiteral("SELECT quote(equipe), quote(jours_gardes) FROM parms"));
    if (!select.step())
        return QString();
    return select.text(0) + QLatin1Char('|') + select.text(1);
}

// A window closed with OK is deleted once control is back in the event loop.
bool closedForGood(FrmVemo& main) {
    // A test function does not go back to an event loop between its steps, so the pending
    // deletions are delivered by hand. The null check that follows then tells a window that was
    // really deleted from one that is merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return main.settingsWindow() == nullptr;
}

// The dialog as the main window opens it from its menu.
Dialog openSettings(FrmVemo& main) {
    main.showSettings();
    FrmParm* window = main.settingsWindow();
    if (!window)
        return {};
    // The children are looked up by object name, so renaming a widget in the dialog makes its
    // pointer null here without any compile error. Tests verify the pointers they depend on for
    // that reason.
    return {window,
            window->findChild<QLineEdit*>(QStringLiteral("vemo_path")),
            window->findChild<QLineEdit*>(QStringLiteral("vemo_lus")),
            window->findChild<QPushButton*>(QStringLiteral("bt_ok")),
            window->findChild<QLineEdit*>(QStringLiteral("txt_equipe")),
            window->findChild<QLineEdit*>(QStringLiteral("txt_jours_gardes"))};
}

} // namespace

// Qt Test runs the private slots as tests. One with a companion ending in _data runs once per row
// of that table, and builds a new database and main window each time, so rows do not affect one
// another.
class TestFrmParm : public QObject {
    Q_OBJECT
private slots:
    void okChecks_data();
    void okChecks();
    void teamAndDaysKept_data();
    void teamAndDaysKept();
    void reopeningShowsStoredValues();
    void downloadSettings_data();
    void downloadSettings();
    void subTeamPattern_data();
    void subTeamPattern();
    void regionalNotation();
    void okHeldOffWhileBusy();
    void engineErrorKeepsDialogOpen();
    void browseChoosesTheDirectory();
    void newBaseKeepsNullUntilGiven();
    void closeButtonAndEscapeLeaveIt_data();
    void closeButtonAndEscapeLeaveIt();
};

void TestFrmParm::okChecks_data() {
    // The message column also selects the branch taken in okChecks(): an empty text means the
    // input must be accepted, and `stored` is compared in that case alone. The 0.0 of the refused
    // rows is just a filler.
    QTest::addColumn<QString>("lus");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message"); // empty: accepted and stored
    QTest::addColumn<double>("stored");

    const QString dir = QStringLiteral("/home/vemo/stats");
    QTest::newRow("empty page size") << "" << dir << kNotNumericText << 0.0;
    QTest::newRow("blanks only") << "   " << dir << kNotNumericText << 0.0;
    // Both boxes are wrong here, yet the message expected is the one about the page size: the
    // number is checked before the directory.
    QTest::newRow("letters, whatever the directory") << "abc"
                                                     << "" << kNotNumericText << 0.0;
    // The page size is a whole number in either notation: a fraction is refused as not numeric,
    // neither rounded nor cut to 12.
    QTest::newRow("decimal comma") << "12,5" << dir << kNotNumericText << 0.0;
    QTest::newRow("decimal point") << "12.5" << dir << kNotNumericText << 0.0;
    QTest::newRow("digits then letters") << "25x" << dir << kNotNumericText << 0.0;
    QTest::newRow("zero, before the directory") << "0"
                                                << "" << kZeroText << 0.0;
    QTest::newRow("negative") << "-5" << dir << kNegativeText << 0.0;
    QTest::newRow("empty directory") << "25"
                                     << "" << kPathInvalidText << 0.0;
    // The word "null" in small letters is what a new settings row holds when no directory was
    // given, so it is refused like an empty box. The comparison is case-sensitive, as the next row
    // shows.
    QTest::newRow("directory null") << "25"
                                    << "null" << kPathInvalidText << 0.0;
    QTest::newRow("NULL in capitals is a directory") << "25"
                                                     << "NULL"
                                                     << "" << 25.0;
    QTest::newRow("blanks around the number") << " 30 " << dir << "" << 30.0;
    // The directory is stored without checking that it exists.
    QTest::newRow("directory that does not exist") << "7"
                                                   << "/nulle/part"
                                                   << "" << 7.0;
    // Unlike the page size, the path is not trimmed: three blanks are neither empty nor "null", so
    // they are kept as typed.
    QTest::newRow("blanks alone are a directory") << "1"
                                                  << "   "
                                                  << "" << 1.0;
    // 40000 is above 32767, the largest signed 16-bit value, so a page size narrowed to 16 bits on
    // its way to the database would show up here.
    QTest::newRow("past 16 bits") << "40000" << dir << "" << 40000.0;
}

void TestFrmParm::okChecks() {
    QFETCH(QString, lus);
    QFETCH(QString, path);
    QFETCH(QString, message);
    QFETCH(double, stored);

    test::TempDatabase tmp;
    // Seeds values that no row of the table types. After a refusal, finding "/before" and 50 again
    // proves that nothing was written.
    tmp.setSettings(QStringLiteral("/before"), 50);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    Dialog dialog = openSettings(main);
    QVERIFY(dialog.path && dialog.lus && dialog.ok);

    dialog.path->setText(path);
    dialog.lus->setText(lus);
    dialog.ok->click();

    // Read from the database and not from the dialog, and before the branches, so both outcomes
    // are judged on what was really stored.
    const Settings settings = readSettings(tmp.db());
    if (message.isEmpty()) {
        QVERIFY(messages.messages().empty());
        // This deletes the window on success. The lines after it therefore use `settings` and the
        // fetched values, no longer the pointers in `dialog`.
        QVERIFY(closedForGood(main));
        QCOMPARE(settings.path, path); // exactly as typed
        QCOMPARE(settings.nbRec, stored);
    } else {
        // Comparing the whole list also proves that a single message was given, even in rows where
        // both boxes are wrong.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
        // The identity is compared first: had the window been deleted, settingsWindow() would
        // differ from the old pointer and isVisible() would not be called on it.
        QVERIFY(main.settingsWindow() == dialog.window && dialog.window->isVisible());
        QCOMPARE(dialog.path->text(), path); // the boxes stay as typed
        QCOMPARE(dialog.lus->text(), lus);
        QCOMPARE(settings.path, QStringLiteral("/before"));
        QCOMPARE(settings.nbRec, 50.0);
    }
}

void TestFrmParm::downloadSettings_data() {
    QTest::addColumn<QString>("users");
    QTest::addColumn<QString>("teams");
    QTest::addColumn<QString>("cacheDays");
    QTest::addColumn<QString>("idleDays");
    QTest::addColumn<QString>("message"); // empty: accepted and stored
    QTest::addColumn<QString>("stored");  // url_membres|url_equipes|jours_cache|jours_sans_points

    const QString users = QStringLiteral("https://miroir.example/u.bz2");
    const QString teams = QStringLiteral("http://127.0.0.1:8080/t.bz2");
    // What the row holds when nothing was stored: both addresses NULL, 7 days of cache and 2 days
    // without points. The refused rows expect exactly this, so one bad box keeps the three good
    // ones from being stored too.
    const QString none = QStringLiteral("NULL|NULL|7|2");
    // The blanks around the first address are dropped before storing. The apostrophes in the
    // expected text come from quote(), not from the address.
    QTest::newRow("all stored") << " " + users + " " << teams << "14"
                                << "3"
                                << ""
                                << "'" + users + "'|'" + teams + "'|14|3";
    QTest::newRow("no scheme") << "apps.foldingathome.org/u.bz2" << teams << "7"
                               << "2"
                               << "L'adresse « apps.foldingathome.org/u.bz2 » n'est pas "
                                  "valable : une adresse http:// ou https:// est attendue."
                               << none;
    // A well-formed address is still refused when its scheme is neither http nor https.
    QTest::newRow("a file address") << users << "file:///etc/passwd"
                                    << "7"
                                    << "2"
                                    << "L'adresse « file:///etc/passwd » n'est pas valable : "
                                       "une adresse http:// ou https:// est attendue."
                                    << none;
    // 0 lies just below the accepted range of 1 to 3650. Here 0 is an error, whereas for the days
    // kept it is a valid value.
    QTest::newRow("no cache day") << users << teams << "0"
                                  << "2"
                                  << "Le nombre de jours gardés en cache doit être un nombre "
                                     "entier de 1 à 3650."
                                  << none;
    QTest::newRow("idle days in words") << users << teams << "7"
                                        << "deux"
                                        << "Le nombre de jours sans points doit être un nombre "
                                           "entier de 1 à 365."
                                        << none;
}

void TestFrmParm::downloadSettings() {
    QFETCH(QString, users);
    QFETCH(QString, teams);
    QFETCH(QString, cacheDays);
    QFETCH(QString, idleDays);
    QFETCH(QString, message);
    QFETCH(QString, stored);

    test::TempDatabase tmp;
    tmp.setSettings(QStringLiteral("/before"), 50);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.showSettings();
    FrmParm* window = main.settingsWindow();
    QVERIFY(window);
    // Looks the box up again at each call and gives null for an unknown name, so the four names
    // are verified before any of them is dereferenced.
    const auto box = [window](const char* name) {
        return window->findChild<QLineEdit*>(QLatin1String(name));
    };
    QVERIFY(box("txt_url_membres") && box("txt_url_equipes") && box("txt_jours_cache") &&
            box("txt_jours_sans_points"));
    // The defaults: the official addresses, 7 days of cache, 2 days without points.
    QCOMPARE(box("txt_url_membres")->text(), kOfficialUserSummaryUrl);
    // The boxes show the official addresses although the row holds NULL: the default is filled in
    // on display and is not written to the database.
    QCOMPARE(box("txt_url_equipes")->text(), kOfficialTeamSummaryUrl);
    QCOMPARE(box("txt_jours_cache")->text(), QStringLiteral("7"));
    QCOMPARE(box("txt_jours_sans_points")->text(), QStringLiteral("2"));

    box("txt_url_membres")->setText(users);
    box("txt_url_equipes")->setText(teams);
    box("txt_jours_cache")->setText(cacheDays);
    box("txt_jours_sans_points")->setText(idleDays);
    window->findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();

    // The addresses go through quote() so that NULL and an empty text stay distinct; the two day
    // counts are compared as plain text.
    Statement select =
        tmp.db().prepare(QStringLiteral("SELECT quote(url_membres), quote(url_equipes), "
                                        "jours_cache, jours_sans_points FROM parms"));
    QVERIFY(select.step());
    QCOMPARE(QStringList({select.text(0), select.text(1), select.text(2), select.text(3)})
                 .join(QLatin1Char('|')),
             stored);
    if (message.isEmpty()) {
        QVERIFY(messages.messages().empty());
        QVERIFY(closedForGood(main));
        // Stored with the rest, in the same OK.
        QCOMPARE(readSettings(tmp.db()).nbRec, 50.0);
    } else {
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(readSettings(tmp.db()).path, QStringLiteral("/before"));
    }
}

void TestFrmParm::subTeamPattern_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted and stored
    QTest::addColumn<QString>("stored");  // quote(sous_equipes) after OK
    // With the C++ escapes undone, the pattern is ^\[(\w+)\]. On a name such as "[red] anna" its
    // one group captures "red". The pattern is stored unchanged, without the doubled backslashes.
    QTest::newRow("brackets") << "^\\[(\\w+)\\]"
                              << ""
                              << "'^\\[(\\w+)\\]'";
    // An emptied box is accepted and stored as NULL, not as an empty text, and it replaces the
    // pattern that was there.
    QTest::newRow("none") << ""
                          << ""
                          << "NULL";
    // The pattern is seven characters long once unescaped, ^\[(\w+, and its group is never closed.
    // The error is therefore reported at character 8, just past the end, counting from 1.
    QTest::newRow("not read")
        << "^\\[(\\w+"
        << "Le motif des sous-équipes ne se lit pas : missing closing parenthesis (caractère 8)."
        << "'^(x)'";
    // This pattern compiles, but its parentheses are missing, so it has no group to name a
    // sub-team. The count in the message must be that of the typed pattern, 0 here and 2 in the
    // next row.
    QTest::newRow("no group") << "^\\[\\w+\\]"
                              << "Le motif des sous-équipes doit avoir exactement un groupe de "
                                 "capture, entre parenthèses, qui nomme la sous-équipe : il en a "
                                 "0."
                              << "'^(x)'";
    QTest::newRow("two groups") << "(a)(b)"
                                << "Le motif des sous-équipes doit avoir exactement un groupe de "
                                   "capture, entre parenthèses, qui nomme la sous-équipe : il en "
                                   "a 2."
                                << "'^(x)'";
}

// The pattern is checked by the engine itself, and stored with the other settings or not at
// all.
void TestFrmParm::subTeamPattern() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    test::TempDatabase tmp;
    tmp.setSettings(QStringLiteral("/before"), 50);
    // The seeded pattern differs from every typed one, so a refusal that left it alone can be told
    // from a pattern that was stored or cleared.
    tmp.exec(QStringLiteral("UPDATE parms SET sous_equipes = '^(x)'"));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.showSettings();
    FrmParm* window = main.settingsWindow();
    QVERIFY(window);
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txt_sous_equipes"));
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("^(x)"));
    box->setText(typed);
    // A valid change to another setting goes with the pattern. It must be stored when the pattern
    // is accepted and dropped when the pattern is refused.
    window->findChild<QLineEdit*>(QStringLiteral("vemo_path"))->setText(QStringLiteral("/after"));
    window->findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
    Statement select = tmp.db().prepare(QStringLiteral("SELECT quote(sous_equipes) FROM parms"));
    QVERIFY(select.step());
    QCOMPARE(select.text(0), stored);
    if (message.isEmpty()) {
        QVERIFY(messages.messages().empty());
        QVERIFY(closedForGood(main));
        QCOMPARE(readSettings(tmp.db()).path, QStringLiteral("/after"));
    } else {
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(readSettings(tmp.db()).path, QStringLiteral("/before"));
    }
}

void TestFrmParm::teamAndDaysKept_data() {
    QTest::addColumn<QString>("lus");
    QTest::addColumn<QString>("equipe");
    QTest::addColumn<QString>("jours");
    QTest::addColumn<QString>("message"); // empty: accepted and stored
    QTest::addColumn<QString>("stored");  // equipe|jours_gardes after OK

    // The values teamAndDaysKept() seeds before opening the dialog. A refused row must leave both,
    // even when only one of the two boxes is wrong.
    const QString before = QStringLiteral("12345|7");
    QTest::newRow("both stored") << "25"
                                 << "51234"
                                 << "30"
                                 << ""
                                 << "51234|30";
    QTest::newRow("no team, every day") << "25"
                                        << ""
                                        << "0"
                                        << ""
                                        << "NULL|0";
    QTest::newRow("blanks around both") << "25"
                                        << " 7 "
                                        << " 90 "
                                        << ""
                                        << "7|90";
    // The team is trimmed before it is tested for emptiness, so blanks alone mean no team and are
    // stored as NULL.
    QTest::newRow("blanks alone: no team") << "25"
                                           << "   "
                                           << "1"
                                           << ""
                                           << "NULL|1";
    // 0 is a team number in its own right and must not be merged with an empty box: it is stored
    // as 0, not NULL.
    QTest::newRow("the default team") << "25"
                                      << "0"
                                      << "0"
                                      << ""
                                      << "0|0";
    // Both upper limits are themselves accepted. The rows that go one past them, 4294967296 and
    // 2147483648, are refused.
    QTest::newRow("the largest team") << "25"
                                      << "4294967295"
                                      << "2147483647"
                                      << ""
                                      << "4294967295|2147483647";
    QTest::newRow("team past 32 bits") << "25"
                                       << "4294967296"
                                       << "0" << kTeamTooLargeText << before;
    // This number does not even fit an unsigned 64-bit integer, whose largest value is
    // 18446744073709551615. It must still be called too large, not "not a number", so a failed
    // conversion alone cannot decide the message.
    QTest::newRow("team of twenty digits") << "25"
                                           << "99999999999999999999"
                                           << "0" << kTeamTooLargeText << before;
    QTest::newRow("negative team") << "25"
                                   << "-1"
                                   << "0" << kTeamNegativeText << before;
    QTest::newRow("team with letters") << "25"
                                       << "12a"
                                       << "0" << kTeamNotNumericText << before;
    QTest::newRow("team with a fraction") << "25"
                                          << "1.5"
                                          << "0" << kTeamNotNumericText << before;
    // An empty box is an error here, while an empty team is not: keeping every day has to be asked
    // for with an explicit 0.
    QTest::newRow("days empty") << "25"
                                << "1"
                                << "" << kDaysNotNumericText << before;
    QTest::newRow("days in words") << "25"
                                   << "1"
                                   << "une semaine" << kDaysNotNumericText << before;
    QTest::newRow("days negative") << "25"
                                   << "1"
                                   << "-3" << kDaysNegativeText << before;
    QTest::newRow("days past 31 bits") << "25"
                                       << "1"
                                       << "2147483648" << kDaysTooLargeText << before;
    // All three boxes are wrong and one message is expected, which fixes the order of the checks:
    // page size, then team, then days. The next row has a valid page size and separates the last
    // two.
    QTest::newRow("page size checked first") << "0"
                                             << "abc"
                                             << "-1" << kZeroText << before;
    QTest::newRow("team checked before days") << "25"
                                              << "abc"
                                              << "-1" << kTeamNotNumericText << before;
}

void TestFrmParm::teamAndDaysKept() {
    QFETCH(QString, lus);
    QFETCH(QString, equipe);
    QFETCH(QString, jours);
    QFETCH(QString, message);
    QFETCH(QString, stored);

    test::TempDatabase tmp;
    tmp.setSettings(QStringLiteral("/before"), 50);
    // Writes straight to the row before the dialog is opened, so the boxes checked below must have
    // been filled from the database.
    tmp.exec(QStringLiteral("UPDATE parms SET equipe = 12345, jours_gardes = 7"));
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    Dialog dialog = openSettings(main);
    QVERIFY(dialog.equipe && dialog.joursGardes);
    QCOMPARE(dialog.equipe->text(), QStringLiteral("12345"));
    QCOMPARE(dialog.joursGardes->text(), QStringLiteral("7"));

    dialog.lus->setText(lus);
    dialog.equipe->setText(equipe);
    dialog.joursGardes->setText(jours);
    dialog.ok->click();

    // Compared for both outcomes: a refused row expects the seeded "12345|7".
    QCOMPARE(storedTeamAndDays(tmp), stored);
    if (message.isEmpty()) {
        QVERIFY(messages.messages().empty());
        QVERIFY(closedForGood(main));
        QCOMPARE(readSettings(tmp.db()).nbRec, lus.toDouble());
    } else {
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
        QVERIFY(main.settingsWindow() == dialog.window && dialog.window->isVisible());
        QCOMPARE(dialog.equipe->text(), equipe); // the boxes stay as typed
        QCOMPARE(dialog.joursGardes->text(), jours);
        QCOMPARE(readSettings(tmp.db()).nbRec, 50.0); // nothing stored, not even the page size
    }
}

void TestFrmParm::reopeningShowsStoredValues() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    Dialog dialog = openSettings(main);
    QCOMPARE(dialog.path->text(), QString()); // the delivered settings row: "null", shown empty
    QCOMPARE(dialog.lus->text(), QStringLiteral("100"));
    QCOMPARE(dialog.equipe->text(), QString());
    QCOMPARE(dialog.joursGardes->text(), QStringLiteral("0"));
    dialog.path->setText(QStringLiteral("C:\\Vemo\\stats"));
    dialog.equipe->setText(QStringLiteral("223518"));
    dialog.lus->setText(QStringLiteral("250"));
    dialog.ok->click();
    // Waits for the first window to be really gone, so the values seen next cannot come from its
    // boxes.
    QVERIFY(closedForGood(main));

    tmp.reopen(); // a later start sees the same
    FrmVemo next(tmp.db());
    dialog = openSettings(next);
    QCOMPARE(dialog.path->text(), QStringLiteral("C:\\Vemo\\stats"));
    QCOMPARE(dialog.lus->text(), QStringLiteral("250"));
    QCOMPARE(dialog.equipe->text(), QStringLiteral("223518"));

    // A page size stored by an older version with a fraction is shown as it is.
    tmp.setSettings(QStringLiteral("/x"), 12.5);
    // This dialog was filled before the row was changed to 12.5 and would still show 250, so a new
    // main window opens another one to read the row again.
    dialog.window->close();
    FrmVemo third(tmp.db());
    dialog = openSettings(third);
    QCOMPARE(dialog.lus->text(), QStringLiteral("12.5"));
    QVERIFY(messages.messages().empty());
}

void TestFrmParm::regionalNotation() {
    // The locale is passed explicitly, so the result does not depend on the machine's settings. In
    // French "12,5" and "1 000" with a narrow no-break space (U+202F) are ordinary numbers, yet
    // both are refused: digits alone are accepted.
    const QLocale french(QLocale::French, QLocale::France);
    QCOMPARE(checkSettings(QStringLiteral("12,5"), QStringLiteral("/x"), french).refusal,
             kNotNumericText);
    QCOMPARE(checkSettings(QStringLiteral("1\u202f000"), QStringLiteral("/x"), french).refusal,
             kNotNumericText);
    // An empty refusal means the input was accepted. Blanks around the number are allowed, unlike
    // a separator inside it.
    const SettingsCheck ok = checkSettings(QStringLiteral(" 25 "), QStringLiteral("/x"), french);
    QCOMPARE(ok.refusal, QString());
    QCOMPARE(ok.pageSize, 25);
    // Nor a team number or days kept with a thousands separator.
    QCOMPARE(checkTeamNumber(QStringLiteral("51\u202f234"), french).refusal, kTeamNotNumericText);
    QCOMPARE(checkDaysKept(QStringLiteral("1\u202f000"), french).refusal, kDaysNotNumericText);
}

void TestFrmParm::okHeldOffWhileBusy() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    Dialog dialog = openSettings(main);
    dialog.path->setText(QStringLiteral("/data"));
    dialog.lus->setText(QStringLiteral("20"));
    {
        // The busy state lasts as long as this object. The inner braces end it before OK is tried
        // again, without the dialog being reopened.
        BusyScope busy;
        QVERIFY(!dialog.ok->isEnabled());
        // QPushButton::click() does nothing on a disabled button, so the row must still hold the
        // "null" it was delivered with.
        dialog.ok->click();
        QCOMPARE(readSettings(tmp.db()).path, QStringLiteral("null"));
    }
    QVERIFY(dialog.ok->isEnabled());
    dialog.ok->click();
    QCOMPARE(readSettings(tmp.db()).path, QStringLiteral("/data"));
}

void TestFrmParm::engineErrorKeepsDialogOpen() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    Dialog dialog = openSettings(main);
    // Dropped after the dialog has opened, because opening reads this table. The values typed next
    // are valid, so the failure can come only from the database and not from the checks.
    tmp.exec(QStringLiteral("DROP TABLE parms"));
    dialog.path->setText(QStringLiteral("/data"));
    dialog.lus->setText(QStringLiteral("20"));
    dialog.ok->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erreur 1 : no such table: parms")});
    // A database failure is shown as an error, whereas refused input is shown as a warning.
    QCOMPARE(messages.messages().front().icon, MessageIcon::Error);
    QVERIFY(main.settingsWindow() == dialog.window && dialog.window->isVisible());

    // Opening it afresh cannot read the settings: a message, and the program goes on.
    dialog.window->close();
    // Delivers any pending deletion of the closed window, so that showSettings() has to open a new
    // one and read the missing table.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    messages.clear();
    main.showSettings();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erreur 1 : no such table: parms")});
    QVERIFY(main.settingsWindow() == nullptr);
}

void TestFrmParm::browseChoosesTheDirectory() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    Dialog dialog = openSettings(main);
    auto* browse = dialog.window->findChild<QPushButton*>(QStringLiteral("bt_parcourir"));
    QVERIFY(browse);
    QCOMPARE(browse->text(), QStringLiteral("Parcourir…"));
    QStringList starts;
    QString answer = tmp.dir();
    // Replaces the directory picker with a function that notes where it was asked to start and
    // returns `answer`. Both are captured by reference, so changing `answer` later changes what
    // the next click receives.
    dialog.window->setDirectoryChooser([&starts, &answer](QWidget*, const QString& start) {
        starts << start;
        return answer;
    });
    // An empty box starts from the home directory; the directory chosen fills the box.
    browse->click();
    QCOMPARE(dialog.path->text(), QDir::toNativeSeparators(tmp.dir()));
    // The next time starts from the directory in the box; giving up leaves it.
    answer.clear();
    browse->click();
    // Compares both clicks at once: the first started from the home directory, the second from the
    // text then in the box, with the platform's separators.
    QCOMPARE(starts, (QStringList{QDir::homePath(), QDir::toNativeSeparators(tmp.dir())}));
    QCOMPARE(dialog.path->text(), QDir::toNativeSeparators(tmp.dir()));
    dialog.ok->click();
    QVERIFY(closedForGood(main));
    QCOMPARE(readSettings(tmp.db()).path, QDir::toNativeSeparators(tmp.dir()));
    QVERIFY(messages.messages().empty());
}

void TestFrmParm::newBaseKeepsNullUntilGiven() {
    test::TempDatabase tmp;
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    Dialog dialog = openSettings(main);
    QCOMPARE(dialog.path->text(), QString());
    dialog.ok->click(); // nothing given: refused, the row keeps its "null"
    // The delivered page size of 100 is valid, so the one message must be about the directory,
    // which is shown empty but stored as "null".
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().front().text, kPathInvalidText);
    QCOMPARE(readSettings(tmp.db()).path, QStringLiteral("null"));
    dialog.window->close();
    QCOMPARE(readSettings(tmp.db()).path, QStringLiteral("null"));
}

void TestFrmParm::closeButtonAndEscapeLeaveIt_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("close button") << false;
    QTest::newRow("escape") << true;
}

void TestFrmParm::closeButtonAndEscapeLeaveIt() {
    QFETCH(bool, escape);
    test::TempDatabase tmp;
    tmp.setSettings(QStringLiteral("/avant"), 25);
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    Dialog dialog = openSettings(main);
    QCOMPARE(dialog.window->windowTitle(), QStringLiteral("Paramètres"));
    QVERIFY(dialog.window->windowFlags() & Qt::WindowCloseButtonHint);
    // A push button inside a QDialog is an automatic default unless this is turned off, and Enter
    // typed in a box would then store the settings.
    QVERIFY(!dialog.ok->autoDefault() && !dialog.ok->isDefault()); // Enter does not press it

    // Leaves an unsaved change in the box, so a way of closing that stored the boxes would be
    // caught by the last comparison.
    dialog.path->setText(QStringLiteral("/après"));
    if (escape) {
        // Makes the window active before the key is sent, since a shortcut on Escape would fire
        // only in the active window.
        QApplication::setActiveWindow(dialog.window);
        QVERIFY(QTest::qWaitForWindowActive(dialog.window));
        QTest::keyClick(dialog.path, Qt::Key_Escape);
    } else {
        // The close button: a close asked by the window system.
        QVERIFY(dialog.window->windowHandle());
        // Sent to the underlying QWindow, so the request reaches the dialog by the same path as a
        // click in the title bar, which calling close() on the widget would bypass. It must come
        // back accepted: the dialog may not refuse to close over an unsaved change.
        QCloseEvent fromWindowSystem;
        QApplication::sendEvent(dialog.window->windowHandle(), &fromWindowSystem);
        QVERIFY(fromWindowSystem.isAccepted());
    }
    QVERIFY(closedForGood(main));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(readSettings(tmp.db()).path, QStringLiteral("/avant")); // nothing stored
}

QTEST_MAIN(TestFrmParm)
#include "test_frm_parm.moc"
