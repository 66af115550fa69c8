// The window "Rapport du jour": opened from the main window's menu, the preview of each format
// (the golden texts of the report's test), "Copier" to the clipboard (one Discord message at a
// time), "Enregistrer…" through the file chooser, and the targets it refuses.
#include "common/text_rules.h"
#include "main_window/frm_vemo.h"
#include "report/gui/frm_rapport.h"
#include "report/report_document.h"
#include "store/history_store.h"
#include "store/settings_store.h"
#include "support/find_child.h"
#include "support/history_fixture.h"
#include "support/test_db.h"
#include "widgets/message_box.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

using namespace vemo;
using test::child;

namespace {

// Drives the report window over a temporary database holding a fixed history, finding its controls
// by object name. choose() picks a format by its label; the preview, the clipboard and the saved
// file are then compared with golden files or with one another. The history, and the team number
// where one is used, are written before the window is built. A MessageRecorder is also in place by
// then, so the tests can count the messages shown. readAll() gives empty bytes for a file it
// cannot open, so a missing golden file appears as a failed comparison.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The name is relative to the report folder of the test data, and the bytes are decoded as UTF-8.
QString golden(const QString& name) {
    return QString::fromUtf8(readAll(test::dataFile(QStringLiteral("report/") + name)));
}

// QVERIFY returns from the function it stands in, which must therefore be void. A failed check
// here marks the test as failed but returns only to the caller, which carries on.
void choose(QWidget* window, const QString& label) {
    auto* formats = child<QComboBox>(window, "cmb_format");
    QVERIFY(formats);
    const int index = formats->findText(label);
    QVERIFY2(index >= 0, qPrintable(label));
    // The combo box signals a change only when the index differs, so choosing the format already
    // selected triggers nothing.
    formats->setCurrentIndex(index);
}

} // namespace

class TestFrmRapport : public QObject {
    Q_OBJECT
private slots:
    void opensFromTheMenu();
    void preview_data();
    void preview();
    void htmlPreviewShowsThePage();
    void copyAndSave();
    void discordMessages();
};

void TestFrmRapport::opensFromTheMenu() {
    test::TempDatabase tmp;
    tmp.setSettings(tmp.dir(), 100);
    fixture::writeHistory(tmp.db());
    MessageRecorder messages;
    FrmVemo main(tmp.db());
    main.startUp();
    auto* action = child<QAction>(&main, "mnu_rapport");
    QVERIFY(action);
    QVERIFY(action->isVisible());
    QCOMPARE(action->text(), QStringLiteral("Rapport du jour"));
    action->trigger();
    FrmRapport* window = main.reportWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // Not modal, so the main window stays usable while the report is open.
    QVERIFY(!window->isModal());
    QCOMPARE(window->objectName(), QStringLiteral("frm_rapport"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Rapport du jour - V1.1"));
    QCOMPARE(child<QPushButton>(window, "cmd_copier")->text(), QStringLiteral("Copier"));
    QCOMPARE(child<QPushButton>(window, "cmd_enregistrer")->text(), QStringLiteral("Enregistrer…"));
    // Triggering the menu again must bring back the same window: the pointer is compared, so a
    // second instance would fail.
    action->trigger();
    QCOMPARE(main.reportWindow(), window);
    QVERIFY(messages.messages().empty());
}

void TestFrmRapport::preview_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("tables");
    QTest::addColumn<QString>("goldenFile");
    // Qt Test stores a string literal streamed into a row as a QString, which is what the columns
    // declare. The values must follow the order of the columns.
    QTest::newRow("bbcode") << "BBCode (forum)" << false << "jour.bbcode";
    QTest::newRow("bbcode [table]") << "BBCode (forum)" << true << "jour.tableaux.bbcode";
    QTest::newRow("markdown") << "Markdown (Discord)" << false << "jour.md";
    QTest::newRow("texte") << "Texte" << false << "jour.txt";
}

void TestFrmRapport::preview() {
    QFETCH(QString, format);
    QFETCH(bool, tables);
    QFETCH(QString, goldenFile);
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    // Written before the window is built, so that the report carries the number the golden texts
    // expect.
    writeTeamNumber(tmp.db(), 51234);
    MessageRecorder messages;
    FrmRapport window(tmp.db(), nullptr);
    choose(&window, format);
    child<QCheckBox>(&window, "chk_tableaux_bbcode")->setChecked(tables);
    const QString shown = child<QPlainTextEdit>(&window, "txt_apercu")->toPlainText();
    // A Discord message (one here) has no line end after its last line.
    QString expected = golden(goldenFile);
    // The golden file ends with a line feed that the message lacks, so one character is dropped:
    // "fin\n" becomes "fin".
    if (goldenFile.endsWith(QLatin1String(".md")))
        expected.chop(1);
    QCOMPARE(shown, expected);
    // What "Copier" would copy has to be the text in the preview, character for character.
    QCOMPARE(window.copiedText(), expected);
    // Its size, its figures in French threes as everywhere else.
    QCOMPARE(child<QLabel>(&window, "lbl_taille")->text(),
             goldenFile.endsWith(QLatin1String(".md"))
                 ? QStringLiteral("1 message de 2\u202F000 caractères au plus")
                 : frenchNumber(characterCount(expected)) + QStringLiteral(" caractères"));
}

void TestFrmRapport::htmlPreviewShowsThePage() {
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    MessageRecorder messages;
    FrmRapport window(tmp.db(), nullptr);
    window.show();
    // isVisible() is false for each control as long as its window is not shown, so the visibility
    // checks below need the window on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* page = child<QTextBrowser>(&window, "txt_apercu_page");
    auto* source = child<QPlainTextEdit>(&window, "txt_apercu");
    auto* code = child<QCheckBox>(&window, "chk_voir_code");
    // The window opens on a format other than HTML: the plain text is shown, and neither the drawn
    // page nor the box for its code.
    QVERIFY(!code->isVisible() && !page->isVisible() && source->isVisible());
    choose(&window, QStringLiteral("Page web (HTML)"));
    // The page drawn: its words, no markup, its chart as a picture.
    QVERIFY(page->isVisible() && !source->isVisible());
    QVERIFY(code->isVisible() && !code->isChecked());
    QCOMPARE(code->text(), QStringLiteral("Voir le code"));
    const QString words = page->toPlainText();
    // Had the HTML been set as plain text, its tags would appear among the words.
    QVERIFY2(!words.contains(QLatin1String("<h2")) && !words.contains(QLatin1String("</")),
             qPrintable(words.left(200)));
    QVERIFY(words.contains(QStringLiteral("Marc")));
    // While the page is drawn, the text to copy is still its HTML source, with the chart embedded
    // as base64.
    const QString html = window.copiedText();
    QVERIFY(html.contains(QLatin1String("data:image/png;base64,")));
    bool drawnPicture = false;
    // In a QTextDocument a picture is a fragment whose character format is an image format, so the
    // walk goes through each block and then through its fragments.
    for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                // The format holds only the picture's name, its src; the document is asked for the
                // data behind that name.
                const QVariant image =
                    page->document()->resource(QTextDocument::ImageResource, QUrl(name));
                // The resource may come back as a QImage, a QPixmap or encoded bytes, so all three
                // are tried. One picture that decodes is enough.
                drawnPicture = drawnPicture || !image.value<QImage>().isNull() ||
                               !image.value<QPixmap>().isNull() ||
                               !QImage::fromData(image.toByteArray()).isNull();
            }
    QVERIFY(drawnPicture);
    // "Voir le code": the source, as copied and saved.
    code->setChecked(true);
    QVERIFY(!page->isVisible() && source->isVisible());
    QCOMPARE(source->toPlainText(), html);
    code->setChecked(false);
    QVERIFY(page->isVisible());
    // Another format: its text, the box gone.
    choose(&window, QStringLiteral("Texte"));
    QVERIFY(!code->isVisible() && !page->isVisible() && source->isVisible());
    QVERIFY(messages.messages().empty());
}

void TestFrmRapport::copyAndSave() {
    test::TempDatabase tmp;
    fixture::writeHistory(tmp.db());
    writeTeamNumber(tmp.db(), 51234);
    MessageRecorder messages;
    FrmRapport window(tmp.db(), nullptr);
    choose(&window, QStringLiteral("Texte"));
    QTest::mouseClick(child<QPushButton>(&window, "cmd_copier"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), golden(QStringLiteral("jour.txt")));

    // Saved where the chooser says, starting beside the base with the day in the name.
    QString suggested;
    QString path = QDir(tmp.dir()).filePath(QStringLiteral("rapport.txt"));
    // Takes the place of the file dialog, which would otherwise wait for a user. It notes the
    // suggested path and returns the one to save to; both variables are captured by reference, so
    // they must outlive the clicks.
    window.setFileChooser([&](QWidget*, const QString& start) {
        suggested = start;
        return path;
    });
    QTest::mouseClick(child<QPushButton>(&window, "cmd_enregistrer"), Qt::LeftButton);
    // The suggestion joins the base's folder, the report's day (9 April 2024) and the extension of
    // the chosen format.
    QCOMPARE(suggested, QDir(tmp.dir()).filePath(QStringLiteral("rapport-2024-04-09.txt")));
    // Compared as bytes, so the encoding and the line ends of the saved file count as well.
    QCOMPARE(readAll(path), golden(QStringLiteral("jour.txt")).toUtf8());
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().back().icon, MessageIcon::Information);

    // The page is saved with its chart.
    choose(&window, QStringLiteral("Page web (HTML)"));
    // The same chooser is still in place, so the page overwrites rapport.txt. The format comes
    // from the combo box and not from the extension of the path.
    QTest::mouseClick(child<QPushButton>(&window, "cmd_enregistrer"), Qt::LeftButton);
    QVERIFY(readAll(path).contains("src=\"data:image/png;base64,"));

    // The base itself is refused, and stays as it was.
    messages.clear();
    // The whole base is read beforehand, so that a single byte changed by the refused save would
    // be noticed.
    const QByteArray base = readAll(tmp.path());
    window.setFileChooser([&](QWidget*, const QString&) { return tmp.path(); });
    QTest::mouseClick(child<QPushButton>(&window, "cmd_enregistrer"), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), size_t(1));
    QCOMPARE(messages.messages().back().icon, MessageIcon::Warning);
    QVERIFY(messages.last().contains(QStringLiteral("la base de données ouverte")));
    QCOMPARE(readAll(tmp.path()), base);
    // Given up: nothing.
    messages.clear();
    // An empty path stands for a cancelled dialog: nothing to save, and no message either.
    window.setFileChooser([](QWidget*, const QString&) { return QString(); });
    QTest::mouseClick(child<QPushButton>(&window, "cmd_enregistrer"), Qt::LeftButton);
    QVERIFY(messages.messages().empty());
}

void TestFrmRapport::discordMessages() {
    // Long names: more than one Discord message; "Copier" copies the one chosen.
    test::TempDatabase tmp;
    // Two days are needed because gains are the difference between a day and the one before it.
    for (int day = 1; day <= 2; ++day) {
        Transaction transaction(tmp.db());
        HistoryDayWriter writer(tmp.db());
        // From one day to the next a member gains (i + 1) * 1000 points: 1,000 for the first,
        // 40,000 for the last. Each name exceeds 250 characters, so eight of them already pass the
        // 2,000 of one message.
        for (int i = 0; i < 40; ++i)
            writer.add(i + 1, QStringLiteral("Plieur %1 ").arg(i) + QString(250, QLatin1Char('x')),
                       1, 100000 - 100 * i + day * (i + 1) * 1000, 1);
        // The day is closed before the commit, so its rows and its end are stored together.
        writer.finish(QDate(2024, 5, day));
        transaction.commit();
    }
    MessageRecorder messages;
    FrmRapport window(tmp.db(), nullptr);
    choose(&window, QStringLiteral("Markdown (Discord)"));
    auto* chosen = child<QComboBox>(&window, "cmb_message");
    QVERIFY(chosen->count() >= 2);
    // The window is never shown in this test, so isVisible() would be false in any case.
    // isHidden() tells whether the control itself was hidden.
    QVERIFY(!chosen->isHidden());
    QCOMPARE(chosen->itemText(0), QStringLiteral("1 sur %1").arg(chosen->count()));
    chosen->setCurrentIndex(1);
    const QString second = child<QPlainTextEdit>(&window, "txt_apercu")->toPlainText();
    // size() counts UTF-16 units, which are never fewer than the code points, so this bound is at
    // least as strict as a limit in characters.
    QVERIFY(second.size() <= 2000);
    QTest::mouseClick(child<QPushButton>(&window, "cmd_copier"), Qt::LeftButton);
    // The clipboard must hold the second message alone, not the first nor all of them joined.
    QCOMPARE(QGuiApplication::clipboard()->text(), second);
    QCOMPARE(window.copiedText(), second);
    // Other formats have a single text: no message to choose.
    choose(&window, QStringLiteral("Texte"));
    QVERIFY(chosen->isHidden());
}

// The clipboard and the widgets both need the QApplication created here.
QTEST_MAIN(TestFrmRapport)
#include "test_frm_rapport.moc"
