// The table of commands against what a user reads: --help and both manual pages name every
// command, option and exit status of the table, and the two pages name the same ones.
#include "app/command_line.h"
#include "app/command_table.h"
#include "support/vemo_process.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <algorithm>

using namespace vemo;

namespace {

// The page is read from the source tree, whose path VEMO_SOURCE_DIR puts into the literal at
// compile time. A page that can't be opened comes back as an empty string, which
// manPagesNameEveryEntry turns into a failure of its own.
QString manPage(const char* path) {
    QFile file(QStringLiteral(VEMO_SOURCE_DIR "/man/") + QLatin1String(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// "--import", as a manual page writes it: \-\-import.
QString inRoff(const QString& option) {
    return QString(option).replace(QLatin1Char('-'), QStringLiteral("\\-"));
}

// Every long option a page names, wherever it names it.
QSet<QString> optionsNamed(const QString& page) {
    QSet<QString> options;
    // Once the C++ escapes are gone, the pattern wants a backslash before each hyphen:
    // \-\-foo\-bar is stored as --foo-bar, while a bare --foo is not seen. The set makes repeated
    // mentions count once.
    static const QRegularExpression option(QStringLiteral("\\\\-\\\\-([a-z]+(\\\\-[a-z]+)*)"));
    for (const QRegularExpressionMatch& match : option.globalMatch(page))
        options.insert(QStringLiteral("--") +
                       match.captured(1).replace(QStringLiteral("\\-"), QStringLiteral("-")));
    return options;
}

// The statuses of the exit status section: its ".TP" entries whose label is a number.
QList<int> statusesListed(const QString& page) {
    // The title is the English one or the French one, whose É is written \('E in roff. The second
    // capture runs across lines to the next .SH, so without a section after this one nothing
    // matches and the list comes out empty.
    static const QRegularExpression section(
        QStringLiteral("\n\\.SH \"(\\\\\\('ETAT DE SORTIE|EXIT STATUS)\"\n(.*?)\n\\.SH "),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression entry(QStringLiteral("\n\\.TP\n\\.B (\\d+)\n"));
    QList<int> codes;
    // The newline put in front replaces the one the section pattern has consumed; without it a .TP
    // on the first line of the section would be missed.
    for (const QRegularExpressionMatch& match :
         entry.globalMatch(QLatin1Char('\n') + section.match(page).captured(2)))
        codes << match.captured(1).toInt();
    return codes;
}

QStringList tableNames() {
    QStringList names;
    for (const Command& command : commandTable()) {
        // The entry for the windows has an empty name, so there is nothing to look for in a text.
        if (*command.name)
            names << QLatin1String(command.name);
    }
    for (const OptionRule& rule : optionTable())
        names << QLatin1String(rule.name);
    return names;
}

QList<int> tableStatuses() {
    QSet<int> codes{64}; // wrong options, for every command
    for (const Command& command : commandTable()) {
        for (const ExitStatus& status : command.statuses)
            codes.insert(status.code);
    }
    // QSet gives its values in no fixed order. Sorted, they can be compared with statusesListed,
    // which means a page must list each status once, in ascending order.
    QList<int> sorted = codes.values();
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

class TestCommandTable : public QObject {
    Q_OBJECT
private slots:
    void everyEntryIsWhole();
    void helpNamesEveryEntry();
    void manPagesNameEveryEntry_data();
    void manPagesNameEveryEntry();
    void manPagesAgree();
};

// Names once each; a command's options are options of the table; one entry for the windows.
void TestCommandTable::everyEntryIsWhole() {
    const QStringList names = tableNames();
    // The set drops duplicates, so the sizes differ as soon as two entries share a name, even a
    // command and an option.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    int windows = 0;
    for (const Command& command : commandTable()) {
        QVERIFY(command.run);
        QVERIFY(command.application);
        QVERIFY2(!command.statuses.empty(), command.name);
        windows += *command.name ? 0 : 1;
        for (const CommandOption& option : command.options)
            QVERIFY2(names.contains(QLatin1String(option.name)), option.name);
    }
    QCOMPARE(windows, 1);
    QVERIFY(!*commandTable().front().name);
}

void TestCommandTable::helpNamesEveryEntry() {
    const test::Run run = test::runVemo({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, usageText());
    for (const Command& command : commandTable()) {
        if (!*command.name)
            continue;
        // The label is looked for with the help's indentation of two spaces and with the value's
        // name, if the command takes one.
        const QString label = command.valueName
                                  ? QStringLiteral("  %1 %2").arg(QLatin1String(command.name),
                                                                  QLatin1String(command.valueName))
                                  : QStringLiteral("  %1").arg(QLatin1String(command.name));
        // A space or a newline must follow, so that "  --foo" is not taken as found in "
        // --foobar".
        QVERIFY2(run.out.contains(label + QLatin1Char(' ')) ||
                     run.out.contains(label + QLatin1Char('\n')),
                 qPrintable(label));
        // The first word of each meaning is enough here, so the check does not depend on how the
        // help lays out the rest of the sentence.
        for (const ExitStatus& status : command.statuses)
            QVERIFY2(
                run.out.contains(QString::fromUtf8(status.meaning).split(QLatin1Char(' ')).first()),
                status.meaning);
    }
    // An option either begins its line after two spaces or follows another spelling and a comma.
    for (const OptionRule& rule : optionTable())
        QVERIFY2(run.out.contains(QStringLiteral("  %1").arg(QLatin1String(rule.name))) ||
                     run.out.contains(QStringLiteral(", %1").arg(QLatin1String(rule.name))),
                 rule.name);
}

void TestCommandTable::manPagesNameEveryEntry_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("français") << manPage("fr/man1/vemo.1");
    QTest::newRow("English") << manPage("man1/vemo.1");
}

// Every command with its options in the synopsis, every option described under OPTIONS;
// every status of the table in the exit status section, and no other.
void TestCommandTable::manPagesNameEveryEntry() {
    QFETCH(QString, page);
    QVERIFY(!page.isEmpty());
    // Everything before this heading counts as synopsis and everything from it on as description.
    // A missing heading gives -1 and fails the next line.
    const qsizetype options = page.indexOf(QStringLiteral("\n.SH OPTIONS\n"));
    QVERIFY(options > 0);
    const QString synopsis = page.left(options);
    const QString described = page.mid(options);
    // One synopsis line (up to .br) per command, with the command's options.
    QStringList lines = synopsis.split(QStringLiteral("\n.br\n"));
    // The split removed the newline that ended each piece. It is put back because the searches
    // below use it to recognise the end of a name.
    for (QString& text : lines)
        text += QLatin1Char('\n');
    for (const Command& command : commandTable()) {
        if (!*command.name)
            continue;
        // The name must fill its .B line to the end, so a longer command that begins the same way
        // does not match.
        const QString start =
            QStringLiteral(".B ") + inRoff(QLatin1String(command.name)) + QLatin1Char('\n');
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const QString& text) { return text.contains(start); });
        QVERIFY2(line != lines.end(), command.name);
        // In the synopsis an option ends its line, or is followed by the bracket that closes an
        // optional group.
        for (const CommandOption& option : command.options)
            QVERIFY2(
                line->contains(inRoff(QLatin1String(option.name)) + QLatin1Char('\n')) ||
                    line->contains(inRoff(QLatin1String(option.name)) + QStringLiteral(" ]\n")),
                qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(command.name),
                                                       QLatin1String(option.name))));
    }
    for (const QString& name : tableNames()) {
        QVERIFY2(synopsis.contains(inRoff(name)), qPrintable(name));
        // The name must stand in the label of a .TP or .TQ entry, on a .B, .BI or .BR line, not
        // just somewhere in the text. It is escaped because its roff form contains backslashes,
        // and the closing class keeps a longer name from matching.
        QVERIFY2(QRegularExpression(QStringLiteral("\n\\.T[PQ]\n\\.B[IR]? [^\n]*") +
                                    QRegularExpression::escape(inRoff(name)) +
                                    QStringLiteral("[\" \n,]"))
                     .match(described)
                     .hasMatch(),
                 qPrintable(name));
    }
    QCOMPARE(statusesListed(page), tableStatuses());
}

void TestCommandTable::manPagesAgree() {
    const QString french = manPage("fr/man1/vemo.1");
    const QString english = manPage("man1/vemo.1");
    // manPagesNameEveryEntry goes from the table to the page and does not notice an option that a
    // page names in addition. Comparing the two sets shows it when it stands in one language only.
    QCOMPARE(optionsNamed(french), optionsNamed(english));
    QCOMPARE(statusesListed(french), statusesListed(english));
}

QTEST_MAIN(TestCommandTable)
#include "test_command_table.moc"
