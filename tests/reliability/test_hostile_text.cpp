// Hostile text in every box and in every field of the daily file: quotes, SQL, control
// characters, very long text, characters that Windows-1252 cannot write. Each is stored
// exactly as given, or refused with the window's message; never run, never cut.
#include "grid/grid.h"
#include "grid/ranking_columns.h"
#include "import/gui/frm_path.h"
#include "main_window/frm_vemo.h"
#include "register/gui/frm_plieurs.h"
#include "register/member_actions.h"
#include "register/name_key.h"
#include "reliability_support.h"
#include "settings/gui/frm_parm.h"
#include "settings/settings_check.h"
#include "support/find_child.h"
#include "support/test_db.h"
#include "widgets/message_box.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace vemo;
using test::child;

namespace {

// The messages as the user reads them.
const QString kNotNumericText =
    QStringLiteral("Le nombre de vemo à lister doit être un nombre entier.");

// The leading quote would close a text literal if the value were pasted into a statement. The
// tests compare tables before and after, so a statement run this way would show.
const QString kSql = QStringLiteral("'; DROP TABLE plieurs; --");
// Serves on both sides: as a path or a name it is ordinary text and is stored, as a page size or a
// key it is refused as not numeric.
const QString kOrTrue = QStringLiteral("1 OR 1=1");
// The literal is cut after each \x escape because an escape takes in as many hex digits as follow:
// "\x01b" in one piece would be the single character 0x1B, not 0x01 and then b.
const QString kControls = QStringLiteral("a\x01"
                                         "b\x7f"
                                         "c\x0b"
                                         "d\te\nf");
// Mixes characters that Windows-1252 has (ñ, €) with some it lacks. The parrot also lies outside
// the 16-bit range, so it takes two QChars in a QString.
const QString kOutside1252 = QStringLiteral("折り紙 🦜 ñ €");
// The mark is part of the text here. Code that strips a leading mark from a value, as decoders do
// at the start of a file, would give back "Bob" and fail the comparison.
const QString kByteOrderMark = QStringLiteral("\uFEFFBob");

// Every table but the one that the action may change.
test::TableDigests digestsBut(Database& db, const QString& table) {
    // Takes a digest of the whole database and then drops one entry, so two results can be
    // compared with == although the named table has changed between them.
    test::TableDigests digests = test::tableDigests(db);
    digests.remove(table);
    return digests;
}

// The starting state of one data row: a temporary database and a folder for the daily files. The
// tests declare it before FrmVemo, and locals are destroyed in reverse order, so the database
// outlives the window.
struct Desk {
    Desk() {
        files = QDir(tmp.dir()).filePath(QStringLiteral("stats"));
        QDir().mkdir(files);
        // The page size starts at 100 while the accepted rows of settingsDialog type 25, so a save
        // that did nothing would be noticed.
        tmp.setSettings(files, 100);
        // One member, key 42, is in both the register and the active list. memberSearch finds him
        // by that key, and memberRegistration counts on him: one row here plus one added makes 2.
        tmp.exec(QStringLiteral("INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES "
                                "(42, 'Zoé', '90111233');"
                                "INSERT INTO actifs (ref, plieur, actif, semaine) VALUES "
                                "(42, 'Zoé', -1, 0);"));
        // Gives today's ranking some content before the import. dailyFile then expects the rows of
        // its file and no more, so what is put here has to be replaced, not added to.
        tmp.fillRanking(QStringLiteral("vemo_jour"), 5, QStringLiteral("J"));
        tmp.fillRanking(QStringLiteral("vemo_hier"), 4, QStringLiteral("H"));
    }
    test::TempDatabase tmp;
    QString files;
};

// Builds a daily file that starts with the UTF-8 byte-order mark and ends its lines with CR LF.
// The mark sets it apart from the files made of head and tail, whose bytes are expected to be read
// as Windows-1252.
QByteArray utf8File(const QStringList& lines) {
    return "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

} // namespace

// Qt Test runs the slot named X_data first, then calls X once for each row it made. A test makes
// its own Desk and windows, so no row sees what an earlier one stored.
class TestHostileText : public QObject {
    Q_OBJECT
private slots:
    void settingsDialog_data();
    void settingsDialog();
    void memberRegistration_data();
    void memberRegistration();
    void memberSearch_data();
    void memberSearch();
    void dailyFile_data();
    void dailyFile();
};

void TestHostileText::settingsDialog_data() {
    // QFETCH looks a column up by this name and type, so both must match the ones in
    // settingsDialog. A plain literal streamed into a row becomes a QString.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pageSize");
    QTest::addColumn<QString>("refusal"); // empty: stored as typed

    QTest::newRow("quotes") << QStringLiteral("C:\\Vemo's \"stats\"") << "25"
                            << "";
    QTest::newRow("SQL") << kSql << "25"
                         << "";
    QTest::newRow("always true") << kOrTrue << "25"
                                 << "";
    QTest::newRow("control characters") << kControls << "25"
                                        << "";
    QTest::newRow("outside Windows-1252") << kOutside1252 << "25"
                                          << "";
    QTest::newRow("byte-order mark first") << kByteOrderMark << "25"
                                           << "";
    // The path has no length limit like the 100 characters of a member's name: what comes back
    // must still be 10,000 characters long.
    QTest::newRow("10,000 characters") << QString(10000, QLatin1Char('d')) << "25"
                                       << "";
    // The refused rows carry an acceptable path, so they also show that a good path is not saved
    // when the page size beside it is bad.
    QTest::newRow("page size with SQL") << "/stats"
                                        << "25; DROP TABLE parms" << kNotNumericText;
    QTest::newRow("page size always true") << "/stats" << kOrTrue << kNotNumericText;
    QTest::newRow("page size in quotes") << "/stats"
                                         << "'25'" << kNotNumericText;
    // Unicode classes these as decimal digits, and QChar::isDigit accepts them. The box must still
    // refuse them, as it does the Arabic digits below.
    QTest::newRow("page size in wide digits")
        << "/stats" << QStringLiteral("２５") << kNotNumericText;
    QTest::newRow("page size in Arabic digits")
        << "/stats" << QStringLiteral("٢٥") << kNotNumericText;
    // Nothing but plain digits, yet far beyond any integer type: the overflow has to end in the
    // same message, not in a wrapped or clamped number.
    QTest::newRow("page size of 10,000 digits")
        << "/stats" << QString(10000, QLatin1Char('9')) << kNotNumericText;
    // Split for the same reason as kControls: "\x015" would be the one character 0x15, and the
    // digit after the control character would be lost.
    QTest::newRow("page size with a control character") << "/stats"
                                                        << QStringLiteral("2\x01"
                                                                          "5")
                                                        << kNotNumericText;
}

void TestHostileText::settingsDialog() {
    QFETCH(QString, path);
    QFETCH(QString, pageSize);
    QFETCH(QString, refusal);
    Desk desk;
    // Recording begins before the window starts up, so a message shown during the start would also
    // break the comparisons below.
    MessageRecorder messages;
    FrmVemo main(desk.tmp.db());
    main.startUp();
    // Taken after startUp, so that anything the start itself writes does not count as a change
    // made by the dialog.
    const test::TableDigests others = digestsBut(desk.tmp.db(), QStringLiteral("parms"));
    const QString settingsBefore = desk.tmp.dump(QStringLiteral("parms"));

    main.showSettings();
    FrmParm* dialog = main.settingsWindow();
    child<QLineEdit>(dialog, "vemo_path")->setText(path);
    child<QLineEdit>(dialog, "vemo_lus")->setText(pageSize);
    QCOMPARE(child<QLineEdit>(dialog, "vemo_path")->text(), path); // the box takes it whole
    child<QPushButton>(dialog, "bt_ok")->click();

    // Checked for both outcomes: whether the settings are saved or refused, parms is the one table
    // that may differ.
    QVERIFY(digestsBut(desk.tmp.db(), QStringLiteral("parms")) == others);
    if (refusal.isEmpty()) {
        QVERIFY2(messages.messages().empty(), qPrintable(messages.texts().join('\n')));
        Statement select = desk.tmp.db().prepare(QStringLiteral("SELECT path, nb_rec FROM parms"));
        // Exactly one row of settings must be there: this step finds it, and the last one, after
        // the comparisons, must find no second.
        QVERIFY(select.step());
        QCOMPARE(select.text(0), path);
        QCOMPARE(select.real(1), 25.0);
        QVERIFY(!select.step());
    } else {
        QCOMPARE(messages.texts(), QStringList{refusal});
        // The dump covers the table as a whole, so a half save, with the path written and the page
        // size refused, would fail here.
        QCOMPARE(desk.tmp.dump(QStringLiteral("parms")), settingsBefore);
        // The dialog stays open after a refusal, with the user's entries still at hand to be
        // corrected.
        QVERIFY(dialog->isVisible());
    }
}

void TestHostileText::memberRegistration_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty: registered as typed

    const QString notNumeric = QStringLiteral("Clé non numérique.");
    // The rows that test the name share the key 77. It differs from the 42 already registered, so
    // the outcome depends on the name alone.
    QTest::newRow("name with quotes") << "77" << QStringLiteral("O'Neil \"le grand\"") << "";
    QTest::newRow("name in SQL") << "77" << QStringLiteral("Robert'); DROP TABLE plieurs;--") << "";
    QTest::newRow("name always true") << "77" << kOrTrue << "";
    QTest::newRow("name with control characters") << "77" << kControls << "";
    QTest::newRow("name outside Windows-1252") << "77" << kOutside1252 << "";
    QTest::newRow("name with a byte-order mark first") << "77" << kByteOrderMark << "";
    QTest::newRow("name of 100 characters") << "77" << QString(100, QLatin1Char('n')) << "";
    // The limit counts characters as the user sees them here, not QChars: 100 parrots have a
    // QString size of 200 and are still accepted.
    QTest::newRow("name of 100 emoji")
        << "77" << QString(QStringLiteral("🦜")).repeated(100) << "";
    // The first length over the limit. The message gives the length of the full name, so a name
    // cut before the check would report the wrong number.
    QTest::newRow("name of 101 characters")
        << "77" << QString(101, QLatin1Char('n'))
        << "Nom du plieur trop long : 101 caractères (100 au plus).";
    QTest::newRow("name of 10,000 characters")
        << "77" << QString(10000, QLatin1Char('n'))
        << "Nom du plieur trop long : 10000 caractères (100 au plus).";
    QTest::newRow("key always true") << kOrTrue << "Bob" << notNumeric;
    QTest::newRow("key with SQL") << "77; DROP TABLE plieurs"
                                  << "Bob" << notNumeric;
    QTest::newRow("key in quotes") << "'77'"
                                   << "Bob" << notNumeric;
    QTest::newRow("key in wide digits") << QStringLiteral("７７") << "Bob" << notNumeric;
    QTest::newRow("key in Arabic digits") << QStringLiteral("٧٧") << "Bob" << notNumeric;
    // 99999999999 is above 2147483647, the largest signed 32-bit value, though it would fit in 64
    // bits. It gets the same message as text that is no number.
    QTest::newRow("key beyond 32 bits") << "99999999999"
                                        << "Bob" << notNumeric;
    QTest::newRow("key of 10,000 digits")
        << QString(10000, QLatin1Char('7')) << "Bob" << notNumeric;
    QTest::newRow("key with a control character") << QStringLiteral("7\x01"
                                                                    "7")
                                                  << "Bob" << notNumeric;
}

void TestHostileText::memberRegistration() {
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    Desk desk;
    MessageRecorder messages;
    FrmVemo main(desk.tmp.db());
    main.startUp();
    main.showMembers();
    FrmPlieurs* members = main.membersWindow();
    QVERIFY(members);
    const test::TableDigests before = test::tableDigests(desk.tmp.db());
    // Registration writes to both the register and the active list, so both are left out here. The
    // full digest in before serves the refused rows, where even these two must not move.
    const test::TableDigests others = [&] {
        test::TableDigests d = digestsBut(desk.tmp.db(), QStringLiteral("plieurs"));
        d.remove(QStringLiteral("actifs"));
        return d;
    }();

    child<QLineEdit>(members, "qv_ref_list")->setText(key);
    child<QLineEdit>(members, "Plieur_qv")->setText(name);
    // QLineEdit cuts a text set beyond its maximum length. This proves that the box holds the name
    // whole, so a refusal for length comes from the program and reports the true count.
    QCOMPARE(child<QLineEdit>(members, "Plieur_qv")->text(), name);
    child<QPushButton>(members, "bt_add_qv_ref")->click();

    if (!refusal.isEmpty()) {
        QCOMPARE(messages.texts(), QStringList{refusal});
        // The comparison above has already left the test unless there is exactly one message, so
        // front() has something to return.
        QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
        QVERIFY(test::tableDigests(desk.tmp.db()) == before);
        return;
    }
    QVERIFY2(messages.messages().empty(), qPrintable(messages.texts().join('\n')));
    // The newest row comes first when sorted by descending rowid, which picks the added member
    // rather than the one that Desk put in.
    Statement member = desk.tmp.db().prepare(QStringLiteral(
        "SELECT \"numéro\", plieur, plieur_ascii FROM plieurs ORDER BY rowid DESC LIMIT 1"));
    QVERIFY(member.step());
    QCOMPARE(member.int64(0), qint64(77));
    QCOMPARE(member.text(1), name);
    // The stored search key must be the one computed from the name as typed. This ties the two
    // columns together; it does not test calcul_ascii itself.
    QCOMPARE(member.text(2), calcul_ascii(name));
    Statement active = desk.tmp.db().prepare(QStringLiteral(
        "SELECT ref, plieur, actif, semaine FROM actifs ORDER BY rowid DESC LIMIT 1"));
    QVERIFY(active.step());
    QCOMPARE(active.int64(0), qint64(77));
    QCOMPARE(active.text(1), name);
    // One seeded row plus one added. The count would also fail if the name had been run as SQL and
    // the table dropped.
    QCOMPARE(desk.tmp.count(QStringLiteral("plieurs")), qint64(2));
    QCOMPARE(desk.tmp.count(QStringLiteral("actifs")), qint64(2));
    // The other tables as they were.
    test::TableDigests after = digestsBut(desk.tmp.db(), QStringLiteral("plieurs"));
    after.remove(QStringLiteral("actifs"));
    QVERIFY(after == others);
    // The grid shows the name as typed.
    auto* grid = child<Grid>(members, "grille_plieurs");
    // The new member is expected in the last row of the grid, with the name in column 1.
    QCOMPARE(grid->textAt(grid->rows() - 1, 1), name);
}

void TestHostileText::memberSearch_data() {
    QTest::addColumn<QString>("key");
    // In each row exactly one of found and refusal is filled. The other stays empty and is checked
    // as such: no message after a find, no name after a refusal.
    QTest::addColumn<QString>("found");   // the name shown when found
    QTest::addColumn<QString>("refusal"); // the message otherwise
    const QString notNumeric = QStringLiteral("QV-ref non numérique.");
    QTest::newRow("always true") << kOrTrue << "" << notNumeric;
    // Starts with a key that exists. A conversion that stopped at the first character that is no
    // digit would read 42 and show Zoé instead of refusing.
    QTest::newRow("number then always true") << "42 OR 1=1"
                                             << "" << notNumeric;
    QTest::newRow("quotes always true") << "' OR ''='"
                                        << "" << notNumeric;
    QTest::newRow("SQL") << "42; DROP TABLE actifs"
                         << "" << notNumeric;
    QTest::newRow("wide digits") << QStringLiteral("４２") << "" << notNumeric;
    QTest::newRow("10,000 digits") << QString(10000, QLatin1Char('4')) << "" << notNumeric;
    // Blanks around the number are allowed: " 42 " finds the same member as "42".
    QTest::newRow("blanks around") << " 42 " << QStringLiteral("Zoé") << "";
    // A well-formed key without a member gets a message of its own, distinct from the one for a
    // key that is no number.
    QTest::newRow("not on the list") << "7"
                                     << ""
                                     << "La clé 7 n'existe pas.";
}

void TestHostileText::memberSearch() {
    QFETCH(QString, key);
    QFETCH(QString, found);
    QFETCH(QString, refusal);
    Desk desk;
    MessageRecorder messages;
    FrmVemo main(desk.tmp.db());
    main.startUp();
    main.showMembers();
    FrmPlieurs* members = main.membersWindow();
    const test::TableDigests before = test::tableDigests(desk.tmp.db());
    child<QLineEdit>(members, "qv_ref_actifs")->setText(key);
    child<QPushButton>(members, "bt_search")->click();
    QCOMPARE(messages.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(child<QLineEdit>(members, "plieurs_actifs")->text(), found);
    // A search is read-only, so no table is exempt from the comparison, whether or not the member
    // is found.
    QVERIFY(test::tableDigests(desk.tmp.db()) == before);
}

void TestHostileText::dailyFile_data() {
    QTest::addColumn<QByteArray>("file");
    // Expected rows of today's ranking: name, points, WU. Empty: the file is refused.
    QTest::addColumn<QList<QStringList>>("rows");
    // A fragment of the message, not the whole: the test looks for it with contains().
    QTest::addColumn<QString>("refusal");

    const QByteArray head = "FOLDING@HOME\r\n---\r\n";
    const QByteArray tail = "fin\r\n* 22/12/2026\r\n";
    // Writes one member line of five fields separated by tabs. For pos 1 it starts "1", tab,
    // "101", tab, then the name, points and WU as raw bytes, with nothing escaped.
    auto line = [](int pos, const QByteArray& name, const QByteArray& points,
                   const QByteArray& wu) {
        return QByteArray::number(pos) + '\t' + QByteArray::number(100 + pos) + '\t' + name + '\t' +
               points + '\t' + wu + "\r\n";
    };
    QTest::newRow("quotes") << head + line(1, "O'Neil \"Bob\"", "1'000", "\"5\"") + tail
                            << QList<QStringList>{{"O'Neil \"Bob\"", "1'000", "\"5\""}} << "";
    QTest::newRow("SQL") << head +
                                line(1, "Robert'); DROP TABLE plieurs;--", "1 OR 1=1",
                                     "'; DELETE FROM missing; --") +
                                tail
                         << QList<QStringList>{{"Robert'); DROP TABLE plieurs;--", "1 OR 1=1",
                                                "'; DELETE FROM missing; --"}}
                         << "";
    // The controls that end no line, in the name and the WU; a lone LF inside the points. (A
    // NUL, or a LF in the WU, is the sign of a damaged list: the file is refused.)
    const QByteArray controls("a\x01"
                              "b\x7f"
                              "c\x0b"
                              "d\x1f"
                              "e");
    // WU is the last field, so tabs after it begins belong to its text, but two in a row come back
    // as one: "y\t\tz" is expected as "y\tz".
    QTest::newRow("control characters")
        << head + line(1, controls, "1\n2", "x\x0by\t\tz") + tail
        << QList<QStringList>{{QString::fromLatin1(controls), "1\n2", "x\x0by\tz"}} << "";
    QTest::newRow("NUL in the name")
        << head + line(1, QByteArray("a\x00b", 3), "1", "2") + tail << QList<QStringList>{}
        << "Ligne 3 : la ligne contient un caractère nul (code 0).";
    QTest::newRow("lone LF in the WU")
        << head + line(1, "Bob", "1", "x\ny") + tail << QList<QStringList>{}
        << "Ligne 3 : le champ WU contient un saut de ligne seul (LF)";
    // Without a byte-order mark the bytes are read as Windows-1252: 0x80 gives € and 0xFF gives ÿ.
    // The five it leaves undefined are expected as the characters with the same codes, U+0081 to
    // U+009D, not as replacement marks.
    QTest::newRow("bytes Windows-1252 leaves undefined")
        << head + line(1, "\x81\x8D\x8F\x90\x9D", "\x80", "\xFF") + tail
        << QList<QStringList>{{QString::fromLatin1("\x81\x8D\x8F\x90\x9D"), QStringLiteral("€"),
                               QStringLiteral("ÿ")}}
        << "";
    // Points and WU are kept as text, so wide and Arabic digits pass here although the number
    // boxes refuse them.
    QTest::newRow("outside Windows-1252, UTF-8 file")
        << utf8File({"FOLDING@HOME", "---",
                     QStringLiteral("1\t101\t%1\t１２３\t٣").arg(kOutside1252), "fin", "* 22/12"})
        << QList<QStringList>{{kOutside1252, QStringLiteral("１２３"), QStringLiteral("٣")}} << "";
    // The mark that opens the file is consumed in decoding. The three inside the fields are data
    // and must come back.
    QTest::newRow("byte-order marks in the fields, UTF-8 file")
        << utf8File({"FOLDING@HOME", "---",
                     QStringLiteral("1\t101\t%1\t\uFEFF10\t\uFEFF").arg(kByteOrderMark), "fin",
                     "* 22/12"})
        << QList<QStringList>{{kByteOrderMark, QStringLiteral("\uFEFF10"),
                               QStringLiteral("\uFEFF")}}
        << "";
    QTest::newRow("name of 100 characters")
        << head + line(1, QByteArray(100, 'n'), "1", "2") + tail
        << QList<QStringList>{{QString(100, QLatin1Char('n')), "1", "2"}} << "";
    QTest::newRow("name of 100 emoji, UTF-8 file")
        << utf8File({"FOLDING@HOME", "---",
                     QStringLiteral("1\t101\t%1\t1\t2").arg(QStringLiteral("🦜").repeated(100)),
                     "fin", "* 22/12"})
        << QList<QStringList>{{QStringLiteral("🦜").repeated(100), "1", "2"}} << "";
    // The limit of 100 applies to the name alone. Points of 10,000 digits cause no overflow
    // because they are never required to be a number.
    QTest::newRow("points and WU of 10,000 characters")
        << head + line(1, "Long", QByteArray(10000, '9'), QByteArray(10000, 'w')) + tail
        << QList<QStringList>{{"Long", QString(10000, QLatin1Char('9')),
                               QString(10000, QLatin1Char('w'))}}
        << "";
    QTest::newRow("name of 101 characters")
        << head + line(1, "Bob", "1", "2") + line(2, QByteArray(101, 'n'), "1", "2") + tail
        << QList<QStringList>{} << "Ligne 4 : le nom du plieur « nnnn";
    QTest::newRow("name of 10,000 characters")
        << head + line(1, QByteArray(10000, 'n'), "1", "2") + tail << QList<QStringList>{}
        << "a 10000 caractères (100 au plus)";
    // Written by hand because line() takes the position as an int and could not produce this text.
    QTest::newRow("position with SQL")
        << head + "1 OR 1=1\t2\tBob\t3\t4\r\n" + tail << QList<QStringList>{}
        << "la position « 1 OR 1=1 » n'est pas un nombre entier";
    QTest::newRow("folding with SQL")
        << head + "1\t2; DROP TABLE plieurs\tBob\t3\t4\r\n" + tail << QList<QStringList>{}
        << "le folding « 2; DROP TABLE plieurs » n'est pas un nombre entier";
}

void TestHostileText::dailyFile() {
    QFETCH(QByteArray, file);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, refusal);
    Desk desk;
    // The file goes into the folder named in the settings, and must exist before the chooser opens
    // and is searched for it.
    QVERIFY(test::writeBytes(desk.files + QStringLiteral("/jour.txt"), file));
    MessageRecorder messages;
    FrmVemo main(desk.tmp.db());
    main.startUp();
    const test::TableDigests before = test::tableDigests(desk.tmp.db());

    main.showImportChooser();
    FrmPath* chooser = main.importChooser();
    auto* list = child<QListWidget>(chooser, "vemo_list");
    const QList<QListWidgetItem*> items =
        list->findItems(QStringLiteral("jour.txt"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    // An item view receives its mouse events on the viewport, and visualItemRect uses the
    // viewport's coordinates. The click therefore goes there and lands in the middle of the item.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.front()).center());
    QTest::mouseClick(child<QPushButton>(chooser, "bt_ok"), Qt::LeftButton);

    // One message is expected either way. A refusal is a warning, a finished import an
    // information.
    QCOMPARE(messages.messages().size(), size_t(1));
    if (!refusal.isEmpty()) {
        QVERIFY2(messages.last().contains(refusal), qPrintable(messages.last()));
        QCOMPARE(messages.messages().front().icon, MessageIcon::Warning);
        QVERIFY(test::tableDigests(desk.tmp.db()) == before);
        return;
    }
    QCOMPARE(messages.messages().front().icon, MessageIcon::Information);
    Statement select = desk.tmp.db().prepare(
        QStringLiteral("SELECT plieur, points, WU FROM vemo_jour ORDER BY rowid"));
    // The names in the files are not in the register, so the import is expected to list them in
    // missing too, in file order. The first row of that table is skipped, which lets both queries
    // advance together.
    Statement missing = desk.tmp.db().prepare(
        QStringLiteral("SELECT plieur FROM missing WHERE rowid > 1 ORDER BY rowid"));
    for (int i = 0; i < rows.size(); ++i) {
        QVERIFY(select.step());
        QVERIFY(missing.step());
        // The columns of the query stand in the same order as the texts of an expected row: name,
        // points, WU.
        for (int c = 0; c < 3; ++c)
            QCOMPARE(select.text(c), rows[i][c]);
        QCOMPARE(missing.text(0), rows[i][0]);
        // The grid shows the texts as stored.
        QCOMPARE(main.gridJour()->textAt(1 + i, RankingColumn::Plieur), rows[i][0]);
        QCOMPARE(main.gridJour()->textAt(1 + i, RankingColumn::Wu), rows[i][2]);
    }
    // No row may be left over. One that remained from the ranking set up by Desk would show here.
    QVERIFY(!select.step());
    // The register and the active-member list are untouched, whatever the names said.
    const test::TableDigests after = test::tableDigests(desk.tmp.db());
    // The import does change other tables, the ranking and missing among them, so the comparison
    // is limited to the three it has to leave alone.
    for (const char* table : {"plieurs", "actifs", "parms"})
        QCOMPARE(after.value(QString::fromUtf8(table)), before.value(QString::fromUtf8(table)));
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestHostileText)
#include "test_hostile_text.moc"
