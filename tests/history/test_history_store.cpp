// The history's storage: days written row by row, read back, replaced, pruned, and the
// import's texts turned into whole numbers and calendar days.
#include "common/calendar_day.h"
#include "import/history_recorder.h"
#include "store/database.h"
#include "store/history_store.h"
#include "store/settings_store.h"
#include "support/test_db.h"

#include <QtTest>

using namespace vemo;

namespace {

// Points are optional because a list can hold text that is not a number; an empty value ends up as
// NULL in the database.
struct Listed {
    QString name;
    std::optional<qint64> points;
};

// Writes a day of names with their points, positions in the order given, in a transaction.
void writeDay(Database& db, const QDate& day, const std::vector<Listed>& members) {
    // The transaction is opened and committed here, so each call leaves one finished day behind,
    // and tests that need a discard, a rollback or a missing finish() drive the writer themselves.
    Transaction transaction(db);
    HistoryDayWriter writer(db);
    qint64 pos = 0;
    for (const Listed& member : members) {
        // Raised before use, so positions start at 1 and the folding number of the first row is
        // 1001. The wu value is the points divided by 100 in whole numbers: 5000 gives 50, but 1
        // gives 0, which is why small points show up as "|1|0" in the expected texts.
        ++pos;
        writer.add(pos, member.name, 1000 + pos, member.points,
                   member.points ? std::optional<qint64>(*member.points / 100) : std::nullopt);
    }
    writer.finish(day);
    transaction.commit();
}

// The history as its view shows it, by day and position: "day|pos|name|folding|points|wu".
QString historyView(test::TempDatabase& tmp) {
    // Reading through the view rather than the table means that rows tied to no day do not appear
    // here; tests that care about such leftovers count historique_lignes instead. Days are ISO
    // text, so ordering by jour is also ordering by date.
    Statement select = tmp.db().prepare(QStringLiteral(
        "SELECT jour, pos, plieur, folding, points, wu FROM historique ORDER BY jour, pos"));
    QStringList rows;
    while (select.step()) {
        QStringList cells;
        // The six cells follow the column order of the SELECT. NULL is spelled out so that a
        // missing number cannot pass for an empty text or a zero.
        for (int c = 0; c < 6; ++c)
            cells << (select.isNull(c) ? QStringLiteral("NULL") : select.text(c));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// Days are listed in the order readHistoryDays returns them, without sorting, so that comparing
// with an ascending list also checks that order.
QStringList dayList(Database& db) {
    QStringList days;
    for (const HistoryDay& day : readHistoryDays(db))
        days << day.day.toString(Qt::ISODate);
    return days;
}

// readHistoryNames gives a vector indexed by name number, in which a number without a name is a
// null string; those gaps are skipped.
QStringList storedNames(Database& db) {
    QStringList names;
    for (const QString& name : readHistoryNames(db)) {
        if (!name.isNull())
            names << name;
    }
    // Sorted so that expectations do not depend on numbering. The comparison goes by character
    // code, not by language or by value: "J10" comes before "J2", and capitals before small
    // letters.
    names.sort();
    return names;
}

// Builds a row as the import hands it over, with points and wu still as text. Folding starts from
// 2000 here and from 1000 in writeDay, so a stored value tells which way the row came in.
DayRow dayRow(qint32 pos, const QString& name, const QString& points, const QString& wu) {
    DayRow row;
    row.pos = pos;
    row.folding = 2000 + pos;
    row.plieur = name;
    row.points = points;
    row.wu = wu;
    return row;
}

// The day most tests write; they reach its neighbours with addDays, giving 13 March or 15 March
// 2024.
const QDate kDay(2024, 3, 14);

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without the suffix. Each test that needs storage makes its own
// TempDatabase, so no test relies on what another one wrote.
class TestHistoryStore : public QObject {
    Q_OBJECT
private slots:
    void dayWrittenAndReadBack();
    void namesExactlyAsWritten();
    void namesKeepTheirNumberFromDayToDay();
    void namesFoundAcrossBatches();
    void dayWrittenTwiceReplaces();
    void daysWrittenOutOfOrder();
    void emptyDay();
    void rolledBackDayLeavesNothing();
    void unfinishedDayIsNoDay();
    void prune_data();
    void prune();
    void calendarDay_data();
    void calendarDay();
    void recorderReadsGroupedNumbers_data();
    void recorderReadsGroupedNumbers();
    void recorderWithoutCalendarDay();
    void recorderPrunesWhatTheSettingNoLongerKeeps();
};

void TestHistoryStore::dayWrittenAndReadBack() {
    test::TempDatabase tmp;
    // The last value does not fit in 32 bits, nor does its hundredth, so a narrower integer
    // anywhere on the way in or out would show.
    writeDay(tmp.db(), kDay, {{"Zoé", 5000}, {"Bob", std::nullopt}, {"Ann", 4000000000000}});
    QCOMPARE(historyView(tmp), QStringLiteral("2024-03-14|1|Zoé|1001|5000|50\n"
                                              "2024-03-14|2|Bob|1002|NULL|NULL\n"
                                              "2024-03-14|3|Ann|1003|4000000000000|40000000000"));
    const std::vector<HistoryDay> days = readHistoryDays(tmp.db());
    QCOMPARE(days.size(), size_t(1));
    QCOMPARE(days[0].day, kDay);
    QCOMPARE(days[0].rowCount, 3);
    // 5000 + 4000000000000; Bob has no points and adds nothing, yet still counts in rowCount.
    QCOMPARE(days[0].points, 4000000005000); // what is not a number left out

    const std::vector<HistoryRow> rows = readHistoryRows(tmp.db(), days[0]);
    QCOMPARE(rows.size(), size_t(3));
    const std::vector<QString> names = readHistoryNames(tmp.db());
    // The name numbers of a day come in row order, repeats included, which lets the loop below
    // compare them with the rows index by index.
    const std::vector<quint32> present = readHistoryDayNames(tmp.db(), days[0]);
    QCOMPARE(present.size(), size_t(3));
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].pos, qint64(i) + 1);
        QCOMPARE(rows[i].name, present[i]);
    }
    // A row carries the number of its name, and that number is the index into the vector from
    // readHistoryNames.
    QCOMPARE(names[rows[0].name], QStringLiteral("Zoé"));
    QCOMPARE(rows[0].points, std::optional<qint64>(5000));
    QVERIFY(!rows[1].points.has_value());
    QCOMPARE(historyNameNumber(tmp.db(), QStringLiteral("Ann")), std::optional(rows[2].name));
    // The rows of a day are numbered without gaps from firstRow, so firstRow + 2 is the third.
    // With this single day stored, firstRow + 3 lies past the end and must give an empty result.
    const std::optional<HistoryRow> third = readHistoryRow(tmp.db(), days[0].firstRow + 2);
    QVERIFY(third);
    QCOMPARE(third->points, std::optional<qint64>(4000000000000));
    QVERIFY(!readHistoryRow(tmp.db(), days[0].firstRow + 3));
}

void TestHistoryStore::namesExactlyAsWritten() {
    test::TempDatabase tmp;
    // The names differ by case, by accent, by a trailing blank or by how the accent is encoded;
    // folding, trimming or Unicode normalisation would merge some of them. Six rows must give five
    // names.
    writeDay(tmp.db(), kDay,
             {{"Zoé", 1}, {"zoé", 2}, {"Zoe", 3}, {"Zoé ", 4}, {"Zo\u0065\u0301", 5}, {"Zoé", 6}});
    // The last row is a second row of the first name; the fifth spells é as e and an accent.
    QCOMPARE(storedNames(tmp.db()),
             (QStringList{"Zoe", "Zoe\u0301", "Zo\u00E9", "Zo\u00E9 ", "zo\u00E9"}));
    const std::vector<HistoryRow> rows =
        readHistoryRows(tmp.db(), readHistoryDays(tmp.db()).front());
    QCOMPARE(rows[5].name, rows[0].name);
    // Lookup is as exact as storage: capitals do not find "Zoé", and a name that is absent gives
    // an empty optional.
    QCOMPARE(historyNameNumber(tmp.db(), QStringLiteral("ZOÉ")), std::optional<quint32>());
}

// A name keeps its number across days, within a day, and when it is given again after a discard.
void TestHistoryStore::namesKeepTheirNumberFromDayToDay() {
    test::TempDatabase tmp;
    writeDay(tmp.db(), kDay, {{"Zoé", 1}, {"Bob", 2}});
    {
        // A name taken back out with the rows of an unknown day is new again afterwards.
        Transaction transaction(tmp.db());
        HistoryDayWriter writer(tmp.db());
        writer.add(1, QStringLiteral("Ann"), 1, 1, 0);
        // Drops what was added since the writer was made, while the writer stays usable: the day
        // starts over at position 1 with the same object.
        writer.discard();
        writer.add(1, QStringLiteral("Bob"), 1, 3, 0);
        writer.add(2, QStringLiteral("Ann"), 2, 4, 0);
        writer.add(3, QStringLiteral("Zoé"), 3, 5, 0);
        writer.add(4, QStringLiteral("Ann"), 4, 6, 0);
        writer.finish(kDay.addDays(1));
        transaction.commit();
    }
    const std::vector<HistoryDay> days = readHistoryDays(tmp.db());
    const std::vector<quint32> first = readHistoryDayNames(tmp.db(), days[0]);
    const std::vector<quint32> second = readHistoryDayNames(tmp.db(), days[1]);
    QCOMPARE(second.size(), size_t(4));
    // The first day is Zoé, Bob and the second is Bob, Ann, Zoé, Ann. So Bob matches first[1], Zoé
    // matches first[0], and both rows of Ann share one number.
    QCOMPARE(second[0], first[1]);
    QCOMPARE(second[2], first[0]);
    QCOMPARE(second[3], second[1]);
    // Ann was first met before the discard, but must still get a number of her own rather than one
    // that belongs to Zoé or Bob.
    QVERIFY(second[1] != first[0] && second[1] != first[1]);
    QCOMPARE(storedNames(tmp.db()), (QStringList{"Ann", "Bob", "Zoé"}));
    QCOMPARE(historyNameNumber(tmp.db(), QStringLiteral("Ann")), std::optional(second[1]));
}

// Names are looked up many at a time: known ones, new ones given again in the same batch and
// in later ones all keep one number each, new ones numbered in the order they first come.
void TestHistoryStore::namesFoundAcrossBatches() {
    test::TempDatabase tmp;
    std::vector<Listed> first;
    first.reserve(100);
    for (int i = 0; i < 100; ++i)
        first.push_back({QStringLiteral("N%1").arg(i), i});
    writeDay(tmp.db(), kDay, first);
    std::vector<Listed> second;
    second.reserve(300);
    // 7 and 170 have no common factor, so the first 170 rows go through N0 to N169 once each, in
    // scattered order, and the other 130 repeat them. Known and new names are thus mixed: rows 0
    // to 14 give N0, N7 up to N98, row 15 gives N105, the first new one, and row 170 gives N0
    // again.
    for (int i = 0; i < 300; ++i)
        second.push_back({QStringLiteral("N%1").arg((i * 7) % 170), i});
    writeDay(tmp.db(), kDay.addDays(1), second);

    // 100 names from the first day and 70 new ones, N100 to N169; a name numbered twice would make
    // the list longer.
    QCOMPARE(storedNames(tmp.db()).size(), 170);
    Statement select = tmp.db().prepare(
        QStringLiteral("SELECT pos, plieur FROM historique WHERE jour = ?1 ORDER BY pos"));
    // The day is bound as ISO text, the form in which the view shows it.
    select.bind(1, kDay.addDays(1).toString(Qt::ISODate));
    int rows = 0;
    while (select.step()) {
        QCOMPARE(select.text(1), QStringLiteral("N%1").arg(((select.int64(0) - 1) * 7) % 170));
        // Positions start at 1 while the formula starts at 0: position 16 is i = 15, 15 * 7 = 105,
        // hence N105.
        ++rows;
    }
    QCOMPARE(rows, 300);
    // Each new name takes the number after the one before it, in the order of its first row.
    quint32 before = *historyNameNumber(tmp.db(), QStringLiteral("N99"));
    std::vector<bool> seen(170, false);
    for (int i = 0; i < 300; ++i) {
        const int n = (i * 7) % 170;
        // Names below N100 were numbered with the first day, and a repeated one was checked at its
        // first row; neither moves the count on.
        if (n < 100 || seen[size_t(n)])
            continue;
        seen[size_t(n)] = true;
        const quint32 number = *historyNameNumber(tmp.db(), QStringLiteral("N%1").arg(n));
        QVERIFY2(number == before + 1, qPrintable(QStringLiteral("N%1").arg(n)));
        before = number;
    }
}

// The replaced day sits between two others and shrinks from three rows to two, so its neighbours
// must keep their own rows whatever is moved or removed.
void TestHistoryStore::dayWrittenTwiceReplaces() {
    test::TempDatabase tmp;
    writeDay(tmp.db(), kDay.addDays(-1), {{"Zoé", 900}, {"Bob", 800}});
    writeDay(tmp.db(), kDay, {{"Zoé", 1000}, {"Fantôme", 50}, {"Bob", 900}});
    writeDay(tmp.db(), kDay.addDays(1), {{"Zoé", 1100}});

    // Declared outside the block so that the result can be checked after the commit.
    HistoryDayWritten written;
    {
        Transaction transaction(tmp.db());
        HistoryDayWriter writer(tmp.db());
        writer.add(1, QStringLiteral("Bob"), 7, 1200, 12);
        writer.add(2, QStringLiteral("Zoé"), 8, 1050, 10);
        written = writer.finish(kDay);
        transaction.commit();
    }
    QVERIFY(written.replaced);
    QCOMPARE(written.rows, 2);
    QCOMPARE(dayList(tmp.db()), (QStringList{"2024-03-13", "2024-03-14", "2024-03-15"}));
    QCOMPARE(historyView(tmp), QStringLiteral("2024-03-13|1|Zoé|1001|900|9\n"
                                              "2024-03-13|2|Bob|1002|800|8\n"
                                              "2024-03-14|1|Bob|7|1200|12\n"
                                              "2024-03-14|2|Zoé|8|1050|10\n"
                                              "2024-03-15|1|Zoé|1001|1100|11"));
    // A name only the former import of the day had is in no day now.
    QCOMPARE(storedNames(tmp.db()), (QStringList{"Bob", "Zoé"}));
    // 2 + 2 + 1 rows. The three former rows of 14 March must be gone from the table itself, not
    // just hidden from the view.
    QCOMPARE(tmp.count(QStringLiteral("historique_lignes")), 5);
}

void TestHistoryStore::daysWrittenOutOfOrder() {
    test::TempDatabase tmp;
    // The points give the rank of each date, 1 for the earliest, so reading them back by day shows
    // that every day still leads to its own row and not to the one written at that rank.
    writeDay(tmp.db(), QDate(2024, 3, 20), {{"Zoé", 3}});
    writeDay(tmp.db(), QDate(2023, 12, 31), {{"Zoé", 1}});
    writeDay(tmp.db(), QDate(2024, 1, 2), {{"Zoé", 2}});
    QCOMPARE(dayList(tmp.db()), (QStringList{"2023-12-31", "2024-01-02", "2024-03-20"}));
    QStringList points;
    for (const HistoryDay& day : readHistoryDays(tmp.db()))
        points << QString::number(*readHistoryRows(tmp.db(), day).front().points);
    QCOMPARE(points, (QStringList{"1", "2", "3"}));
}

// A list without members is still a day. Its row range is empty, and the row of the day after must
// not be taken for its own.
void TestHistoryStore::emptyDay() {
    test::TempDatabase tmp;
    writeDay(tmp.db(), kDay, {});
    writeDay(tmp.db(), kDay.addDays(1), {{"Zoé", 3}});
    const std::vector<HistoryDay> days = readHistoryDays(tmp.db());
    QCOMPARE(days.size(), size_t(2));
    QCOMPARE(days[0].rowCount, 0);
    QVERIFY(readHistoryRows(tmp.db(), days[0]).empty());
    QVERIFY(readHistoryDayNames(tmp.db(), days[0]).empty());
    QCOMPARE(readHistoryRows(tmp.db(), days[1]).size(), size_t(1));
}

void TestHistoryStore::rolledBackDayLeavesNothing() {
    test::TempDatabase tmp;
    writeDay(tmp.db(), kDay, {{"Zoé", 1}});
    {
        // finish() for a day that exists replaces it, so the rollback has two things to undo: the
        // new rows with their names, and the removal of the former row. Leaving the block without
        // commit() is what rolls back.
        Transaction transaction(tmp.db());
        HistoryDayWriter writer(tmp.db());
        for (int i = 0; i < 200; ++i)
            writer.add(i + 1, QStringLiteral("Nouveau %1").arg(i), i, i, i);
        writer.finish(kDay);
        // The import fails here: no commit.
    }
    QCOMPARE(historyView(tmp), QStringLiteral("2024-03-14|1|Zoé|1001|1|0"));
    QCOMPARE(storedNames(tmp.db()), QStringList{"Zoé"});
}

void TestHistoryStore::unfinishedDayIsNoDay() {
    test::TempDatabase tmp;
    writeDay(tmp.db(), kDay, {{"Zoé", 1}});
    {
        // The commit keeps the rows that were already written, but without finish() no day refers
        // to them, so neither the list of days nor the view may show them.
        Transaction transaction(tmp.db());
        HistoryDayWriter writer(tmp.db());
        for (int i = 0; i < 150; ++i) // past a whole batch, so that some rows are written
            writer.add(i + 1, QStringLiteral("Zoé"), i, i, i);
        transaction.commit(); // without finish()
    }
    QCOMPARE(readHistoryDays(tmp.db()).size(), size_t(1));
    QCOMPARE(historyView(tmp), QStringLiteral("2024-03-14|1|Zoé|1001|1|0"));
    // The next writer takes the rows that belong to no day out before it writes.
    writeDay(tmp.db(), kDay.addDays(1), {{"Zoé", 2}});
    // One row for each of the two finished days; the abandoned ones are gone.
    QCOMPARE(tmp.count(QStringLiteral("historique_lignes")), 2);

    Transaction transaction(tmp.db());
    HistoryDayWriter writer(tmp.db());
    writer.add(1, QStringLiteral("Zoé"), 1, 3, 0);
    writer.add(2, QStringLiteral("Nouveau"), 2, 3, 0);
    // "Nouveau" is known through the discarded rows alone, so its name must go with them.
    writer.discard();
    writer.add(1, QStringLiteral("Zoé"), 1, 4, 0);
    writer.finish(kDay.addDays(2));
    transaction.commit();
    QCOMPARE(storedNames(tmp.db()), QStringList{"Zoé"});
    // The last day must hold the row added after the discard, with 4 points, and not the discarded
    // one with 3.
    QCOMPARE(readHistoryRows(tmp.db(), readHistoryDays(tmp.db()).back()).front().points,
             std::optional<qint64>(4));
}

// The limit is counted back from the latest stored day, 10 March, and not from today. Keeping 5
// puts it on 5 March, which stays, so two days go; keeping 4 puts it on 6 March, so 5 March goes
// too and three are removed. Zero or a negative count turns pruning off.
void TestHistoryStore::prune_data() {
    QTest::addColumn<int>("daysKept");
    QTest::addColumn<QStringList>("daysLeft");
    QTest::addColumn<QStringList>("namesLeft");
    // Counts days, not rows or names.
    QTest::addColumn<int>("removed");
    // Days 1, 2, 5, 8 and 10 March; each has one name of its own beside "Tous".
    const QStringList all{"2024-03-01", "2024-03-02", "2024-03-05", "2024-03-08", "2024-03-10"};
    QTest::newRow("0 keeps all") << 0 << all << QStringList{"J1", "J10", "J2", "J5", "J8", "Tous"}
                                 << 0;
    QTest::newRow("negative keeps all")
        << -3 << all << QStringList{"J1", "J10", "J2", "J5", "J8", "Tous"} << 0;
    QTest::newRow("the day N days before stays")
        << 5 << QStringList{"2024-03-05", "2024-03-08", "2024-03-10"}
        << QStringList{"J10", "J5", "J8", "Tous"} << 2;
    QTest::newRow("between two days")
        << 4 << QStringList{"2024-03-08", "2024-03-10"} << QStringList{"J10", "J8", "Tous"} << 3;
    QTest::newRow("the latest only")
        << 1 << QStringList{"2024-03-10"} << QStringList{"J10", "Tous"} << 4;
    QTest::newRow("more than there is")
        << 365 << all << QStringList{"J1", "J10", "J2", "J5", "J8", "Tous"} << 0;
}

void TestHistoryStore::prune() {
    QFETCH(int, daysKept);
    QFETCH(QStringList, daysLeft);
    QFETCH(QStringList, namesLeft);
    QFETCH(int, removed);
    test::TempDatabase tmp;
    // Written out of date order, so that the oldest days are not the first rows of the table and
    // pruning has to go by date.
    for (int day : {10, 1, 8, 2, 5})
        writeDay(tmp.db(), QDate(2024, 3, day),
                 {{"Tous", day}, {QStringLiteral("J%1").arg(day), day}});
    {
        Transaction transaction(tmp.db());
        QCOMPARE(pruneHistory(tmp.db(), daysKept), removed);
        transaction.commit();
    }
    QCOMPARE(dayList(tmp.db()), daysLeft);
    QCOMPARE(storedNames(tmp.db()), namesLeft);
    // Each remaining day has its two rows, and those of the removed days have left the table.
    QCOMPARE(tmp.count(QStringLiteral("historique_lignes")), 2 * daysLeft.size());
    // The first row is "Tous" with the day of the month as its points, so a day pointing at the
    // wrong rows after pruning would show a wrong number.
    for (const HistoryDay& day : readHistoryDays(tmp.db()))
        QCOMPARE(*readHistoryRows(tmp.db(), day).front().points, qint64(day.day.day()));
}

// What is accepted is dd/mm/yyyy at the start, after blanks at most, with a date that exists. Text
// may follow, but not another digit: "14/03/2024, mise à jour" is read, "14/03/20245" is refused.
void TestHistoryStore::calendarDay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day"); // null: none
    QTest::newRow("a Vemo list's date") << "14/03/2024 06:00" << QDate(2024, 3, 14);
    QTest::newRow("a summary's local time") << "22/12/2026 05:49" << QDate(2026, 12, 22);
    QTest::newRow("the date alone") << "01/01/2025" << QDate(2025, 1, 1);
    QTest::newRow("blanks before") << " \t14/03/2024" << QDate(2024, 3, 14);
    QTest::newRow("words after") << "14/03/2024, mise à jour" << QDate(2024, 3, 14);
    QTest::newRow("a leap day") << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("no leap day") << "29/02/2023" << QDate();
    QTest::newRow("no such day") << "31/04/2024" << QDate();
    QTest::newRow("month 13") << "01/13/2024" << QDate();
    QTest::newRow("day 0") << "00/01/2024" << QDate();
    QTest::newRow("one-digit day") << "1/03/2024" << QDate();
    QTest::newRow("dashes") << "14-03-2024" << QDate();
    QTest::newRow("year first") << "2024/03/14" << QDate();
    QTest::newRow("two-digit year") << "14/03/24 06:00" << QDate();
    QTest::newRow("five-digit year") << "14/03/20245" << QDate();
    // Arabic-Indic digits for 14: digits to Unicode, but not the ASCII ones the format asks for.
    QTest::newRow("other digits") << "\u0661\u0664/03/2024" << QDate();
    QTest::newRow("words before") << "le 14/03/2024" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestHistoryStore::calendarDay() {
    QFETCH(QString, text);
    QFETCH(QDate, day);
    const std::optional<QDate> found = calendarDayOf(text);
    // An invalid QDate in the table stands for no result, so both sides must agree on whether
    // there is a day before the values are compared.
    QCOMPARE(found.has_value(), day.isValid());
    if (found)
        QCOMPARE(*found, day);
}

// One kind of separator, blank, dot or comma, may part groups of three digits. Anything else is
// stored as NULL and not as a partial number: "12abc" does not become 12.
void TestHistoryStore::recorderReadsGroupedNumbers_data() {
    QTest::addColumn<QString>("points");
    // A NULL gives "null " with a trailing blank, since the query joins the type, a blank and an
    // empty text.
    QTest::addColumn<QString>("stored"); // typeof and value
    QTest::newRow("bare digits") << "1234567"
                                 << "integer 1234567";
    QTest::newRow("blanks") << "1 234 567"
                            << "integer 1234567";
    QTest::newRow("dots") << "1.234.567"
                          << "integer 1234567";
    QTest::newRow("commas") << "1,234,567"
                            << "integer 1234567";
    QTest::newRow("narrow no-break blanks") << "1\u202F234\u202F567"
                                            << "integer 1234567";
    QTest::newRow("no-break blanks") << "1\u00A0234"
                                     << "integer 1234";
    QTest::newRow("past 32 bits") << "4 123 456 789 012"
                                  << "integer 4123456789012";
    // A dot followed by a single digit does not part a group of three, so this is neither read as
    // 12345 nor cut to 1234.
    QTest::newRow("a decimal") << "1234.5"
                               << "null ";
    QTest::newRow("mixed separators") << "1.234,567"
                                      << "null ";
    QTest::newRow("letters") << "12abc"
                             << "null ";
    QTest::newRow("empty") << ""
                           << "null ";
}

void TestHistoryStore::recorderReadsGroupedNumbers() {
    QFETCH(QString, points);
    QFETCH(QString, stored);
    test::TempDatabase tmp;
    Transaction transaction(tmp.db());
    HistoryRecorder recorder(tmp.db());
    // The same text goes in as points and as wu, so one expected value checks both columns.
    recorder.add(dayRow(1, QStringLiteral("Zoé"), points, points));
    const HistoryRecorded recorded = recorder.finish(QStringLiteral("14/03/2024 06:00"));
    transaction.commit();
    QVERIFY(recorded.written);
    // A number that cannot be read leaves its column empty but does not cost the member their row.
    QCOMPARE(recorded.rows, 1);
    // typeof tells a real integer from digits kept as text, which would look the same when read
    // back. coalesce is needed because in SQLite joining anything to NULL gives NULL.
    Statement select = tmp.db().prepare(
        QStringLiteral("SELECT typeof(points) || ' ' || coalesce(points, ''), typeof(wu) || ' ' || "
                       "coalesce(wu, ''), pos, folding FROM historique_lignes"));
    QVERIFY(select.step());
    QCOMPARE(select.text(0), stored);
    QCOMPARE(select.text(1), stored);
    QCOMPARE(select.int64(2), 1);
    QCOMPARE(select.int64(3), 2001);
}

// The date arrives with finish(), after the rows have been added, so a date that cannot be read
// means taking back rows and names already handed over. The transaction is committed all the same:
// the recorder has to clean up itself, without help from a rollback.
void TestHistoryStore::recorderWithoutCalendarDay() {
    test::TempDatabase tmp;
    writeDay(tmp.db(), kDay, {{"Zoé", 1}});
    Transaction transaction(tmp.db());
    HistoryRecorder recorder(tmp.db());
    for (int i = 0; i < 100; ++i)
        recorder.add(dayRow(i + 1, QStringLiteral("Nouveau %1").arg(i), QStringLiteral("5"),
                            QStringLiteral("1")));
    const HistoryRecorded recorded = recorder.finish(QStringLiteral("14 mars 2024"));
    transaction.commit();
    QVERIFY(!recorded.written);
    // The message quotes the date as it was received, so that the reader can see what was refused.
    QCOMPARE(recorded.problem,
             QStringLiteral("La date de la liste (« 14 mars 2024 ») ne commence pas par un jour "
                            "au format jj/mm/aaaa : cette journée n'est pas ajoutée à "
                            "l'historique."));
    // The day stored earlier is untouched, and none of the hundred "Nouveau" names remains.
    QCOMPARE(historyView(tmp), QStringLiteral("2024-03-14|1|Zoé|1001|1|0"));
    QCOMPARE(storedNames(tmp.db()), QStringList{"Zoé"});
}

void TestHistoryStore::recorderPrunesWhatTheSettingNoLongerKeeps() {
    test::TempDatabase tmp;
    for (int day = 1; day <= 9; ++day)
        writeDay(tmp.db(), QDate(2024, 3, day), {{"Zoé", day}});
    // The recorder is not given this number; it finds the setting in the same database, so it has
    // to be written beforehand.
    writeDaysKept(tmp.db(), 7);
    Transaction transaction(tmp.db());
    HistoryRecorder recorder(tmp.db());
    recorder.add(dayRow(1, QStringLiteral("Zoé"), QStringLiteral("10"), QStringLiteral("1")));
    const HistoryRecorded recorded = recorder.finish(QStringLiteral("10/03/2024 06:00"));
    transaction.commit();
    QVERIFY(recorded.written);
    QVERIFY(!recorded.replaced);
    // The day just recorded, 10 March, is the latest, and 7 days before it is 3 March, which
    // stays. 1 and 2 March go, leaving 3 to 10 March: eight days for a setting of 7.
    QCOMPARE(recorded.daysRemoved, 2);
    QCOMPARE(dayList(tmp.db()).first(), QStringLiteral("2024-03-03"));
    QCOMPARE(dayList(tmp.db()).size(), 8);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "test_history_store.moc"
