#pragma once

#include "support/test_db.h"

#include <QStringList>

namespace vemo::test {

inline const QStringList kAllTables = {"vemo_jour", "vemo_hier", "date-vemo-j", "date-vemo-j-1",
                                       "plieurs",   "actifs",    "missing",     "parms"};

// Every row of every table, to compare a database before and after.
inline QString dumpAll(TempDatabase& tmp) {
    QString all;
    for (const QString& table : kAllTables)
        all += QStringLiteral("== %1\n%2\n").arg(table, tmp.dump(table));
    return all;
}

// The tables and indexes with their definitions (not where they are stored).
inline QStringList schemaOf(TempDatabase& tmp) {
    Statement select = tmp.db().prepare(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
    QStringList entries;
    while (select.step())
        entries << QStringList{select.text(0), select.text(1), select.text(2), select.text(3)}.join(
            QLatin1Char('|'));
    return entries;
}

// A database as a day of use leaves it: a register with keys for some of the names of
// jour_court.txt, three rows today (stored in reverse position order), two the day before,
// both dates, and the missing names of the last import.
inline void seedDay(TempDatabase& tmp) {
    tmp.exec(QStringLiteral(
        "INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES "
        "(42, 'Zoé', '90111233'), (7, 'Bob', '6611198'), (9, 'bob', ''), "
        "(43, 'Zoé bis', '90111233'), (11, 'O''Neil', '793978101105108');"
        "INSERT INTO actifs (ref, plieur, actif, semaine) VALUES (42, 'Zoé', -1, -1);"
        "UPDATE \"date-vemo-j\" SET date = '13/03/2024 06:00';"
        "UPDATE \"date-vemo-j-1\" SET date = '12/03/2024 06:00';"
        "INSERT INTO missing (plieur, folding) VALUES ('Ancien', 5), ('Autre', 6);"));
    tmp.fillRanking(QStringLiteral("vemo_jour"), 3, QStringLiteral("J"), true);
    tmp.fillRanking(QStringLiteral("vemo_hier"), 2, QStringLiteral("H"));
}

// vemo_jour as jour_court.txt leaves it with the register of seedDay.
inline QString todayAfterJourCourt() {
    return QStringList{QStringLiteral("1|Zoé|345|1 234 567|4321|42|"),
                       QStringLiteral("2|Bob|346|998 877|3210|7|"),
                       QStringLiteral("3|Élise_Müller|347|45 000|120|???|"),
                       QStringLiteral("4|Inconnu|348|10 000|20\textra|???|"),
                       QStringLiteral("5|Inconnu|349|9 000||???|"),
                       QStringLiteral("6|O'Neil|350|5|1|11|")}
        .join(QLatin1Char('\n'));
}

inline QString missingAfterJourCourt() {
    return QStringList{QStringLiteral("dummy|0"), QStringLiteral("Élise_Müller|347"),
                       QStringLiteral("Inconnu|348"), QStringLiteral("Inconnu|349")}
        .join(QLatin1Char('\n'));
}

// The team whose rows daily_user_summary_equipe.txt gives, and a member of the register for
// one of them (the key of "Vemo": its Windows-1252 codes).
inline constexpr quint32 kSummaryTeam = 51234;
inline void registerSummaryMember(TempDatabase& tmp) {
    tmp.exec(QStringLiteral("INSERT INTO plieurs (\"numéro\", plieur, plieur_ascii) VALUES "
                            "(77, 'Vemo', '86101109111')"));
}

// vemo_jour as daily_user_summary_equipe.txt leaves it for team 51234: rank within the team,
// the name, the rank among all donors, the score and work units as digits, the member number.
inline QString todayAfterSummary() {
    return QStringList{QStringLiteral("1|Ünïcödé Ærø|2|6000000000000|123456|???|"),
                       QStringLiteral("2|李小龙|4|5000000000|321|???|"),
                       QStringLiteral("3|🦊 Renard|5|4294967296|4294967296|???|"),
                       QStringLiteral("4|tab\tdans le nom|7|3000000000|30|???|"),
                       QStringLiteral("5|Égal Un|8|1000000|10|???|"),
                       QStringLiteral("6|Égal Deux|8|1000000|12|???|"),
                       QStringLiteral("7|%1|11|900000|9|???|").arg(QString(100, QChar(0xE9))),
                       QStringLiteral("8|Crlf|12|700000|7|???|"),
                       QStringLiteral("9|Vemo|13|650000|6|77|"),
                       QStringLiteral("10| espacé |14|500000|5|???|"),
                       QStringLiteral("11|Café latin|15|450000|4|???|"),
                       QStringLiteral("12|Zéro|17|0|0|???|")}
        .join(QLatin1Char('\n'));
}

// The rows of daily_user_summary_equipe.txt that cannot be read, and the first of them.
inline const QString kSummarySkipped =
    QStringLiteral("Lignes illisibles ignorées : 6 (la première à la ligne 9)");
// Line 1's instant in Paris, where the tests run.
inline const QString kSummaryDate = QStringLiteral("22/12/2026 05:49");

// The lines of a dump in reverse order.
inline QString reversedLines(const QString& dump) {
    QStringList lines = dump.split(QLatin1Char('\n'));
    std::reverse(lines.begin(), lines.end());
    return lines.join(QLatin1Char('\n'));
}

} // namespace vemo::test
